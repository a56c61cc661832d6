// Inputs the fuzzers once found, replayed through the same checks (tests/fuzz/regressions).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/checks.h"

namespace {

using Check = std::string (*)(const uint8_t*, size_t);

// Ties one checker to its inputs. The name has two uses, as the directory searched for stored
// inputs and as the suffix of the test's name, so renaming a target means renaming its directory
// too.
struct Target {
    const char* name;
    // An empty result means the input passed; any other text fails the test and appears in its
    // output.
    Check check;
    std::vector<std::string> builtIn;  // cases worth keeping even before any fuzzing
    // GoogleTest finds this by argument-dependent lookup and prints the name as the parameter's
    // value.
    friend void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
};

// Inputs with an embedded NUL need an explicit length, or the string would end at the NUL:
// "--shot\0" with 7 keeps six characters and the NUL.
const Target kTargets[] = {
    {"message",
     fuzz::checkShowMessage,
     {"", " ", std::string(300, 'x'), std::string(40, 'y') + " z",
      "a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t "
      "u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n "
      "o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z",
      std::string(33, 'w') + " " + std::string(33, 'w') + " " + std::string(33, 'w') + " " +
          std::string(33, 'w') + " " + std::string(33, 'w') + " " + std::string(33, 'w') +
          " tail"}},
    {"keyscript", fuzz::checkKeyScript, {"clock 00:00:00\n0-0 A+B\n", "5-3 A\n", "1 A+\n", "x\n"}},
    {"args", fuzz::checkHeadlessArgs, {std::string("--shot\0", 7), "--refreshes", "--clock"}},
    {"desktop_args",
     fuzz::checkDesktopArgs,
     {std::string("--layout\0x\n\x1b", 12), "--gap=-1", "--re", std::string("--\0--help", 9)}},
    {"keymap",
     fuzz::checkKeyMap,
     {"A = Z\nB = X\n", "START = Escape\n", "A = Space\nB = Space\n", "\xEF\xBB\xBFx = y\n",
      "SELECT = Right Shift Right Shift\n"}},
    {"settings",
     fuzz::checkSettings,
     {"layout = side\nfulscreen = yes\n", "gap = x\ngap = 2\n", "size = -0 1\nposition = -0 -0\n",
      "\xEF\xBB\xBF=\n=\n", "layout = side\rgap = 1\r"}},
    {"user_dirs",
     fuzz::checkUserDirs,
     {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "XDG_PICTURES_DIR=\"$HOME/../../tmp/x\"\n",
      "XDG_PICTURES_DIR=\"/srv/pics\"\nXDG_PICTURES_DIR=\"rel\"\n", "XDG_PICTURES_DIR=\"$HOME\"",
      "XDG_PICTURES_DIR=\"/a\\\"b\"\n", "XDG_PICTURES_DIR=\"$HOMEX/y\"\n",
      "XDG_PICTURES_DIR=\"/a/.\\./b\"\n"}},
};

class FuzzRegression : public testing::TestWithParam<Target> {};

TEST_P(FuzzRegression, KeptInputsStillPass) {
    const Target& t = GetParam();
    std::vector<std::string> inputs = t.builtIn;
    const std::filesystem::path dir = std::filesystem::path(FUZZ_REGRESSIONS_DIR) / t.name;
    // A target without a directory runs its built-in cases alone; directory_iterator would throw
    // on a missing path.
    if (std::filesystem::is_directory(dir))
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            // Binary mode keeps line endings and control bytes exactly as stored.
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
        }
    // EXPECT lets the remaining inputs run after a failure. An empty input reaches the check as a
    // non-null pointer with size 0.
    for (const auto& input : inputs)
        EXPECT_EQ(t.check(reinterpret_cast<const uint8_t*>(input.data()), input.size()), "")
            << "input of " << input.size() << " bytes";
}

// Names must be unique and hold only letters, digits and underscores, as in
// Targets/FuzzRegression.KeptInputsStillPass/desktop_args.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
