// The whole program under the headless runner: two runs with the same clock and keys give the
// same screens, and bad arguments or key scripts end it with code 2 and a message that names the
// fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;  // as waitpid gives it
    std::string err;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A directory of this test's own, removed at the end.
class Headless : public testing::Test {
protected:
    // Runs the runner with `args`, its standard output and error going to files in `dir`.
    Outcome run(const std::vector<std::string>& args) const {
        // A runner that waited for ever would be stopped, and fail the test, after a minute.
        std::vector<std::string> all = {"timeout", "60", HEADLESS_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return {-1, "cannot start " + all[0]};
        int status = 0;
        waitpid(pid, &status, 0);
        return {status, readFile(err)};
    }

    const ScratchDir scratch;
    const fs::path dir = scratch.path();
};

bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// START on the title page, then a walk with the D-pad and the face buttons: the X and Y keys
// come through the companion, the rest through the key input register.
constexpr const char* kWalk =
    "clock 12:34:56\n"
    "40-45 START\n"
    "60-120 RIGHT\n"
    "130-170 X\n"
    "180-230 DOWN+Y\n"
    "240-280 LEFT\n";
const std::vector<int> kShots = {30, 100, 200, 299};

std::vector<std::string> walkArgs(const fs::path& script, const fs::path& out) {
    std::vector<std::string> args = {"--keys", script.string(), "--refreshes",
                                     "300",    "--out",         out.string()};
    for (int s : kShots) {
        args.push_back("--shot");
        args.push_back(std::to_string(s));
    }
    return args;
}

TEST_F(Headless, SameClockAndKeysGiveIdenticalScreens) {
    writeFile(dir / "walk.keys", kWalk);
    for (const char* name : {"first", "second"}) {
        fs::create_directory(dir / name);
        const Outcome r = run(walkArgs(dir / "walk.keys", dir / name));
        ASSERT_TRUE(exitedWith(r.status, 0)) << r.err;
    }
    std::vector<std::string> pictures;
    for (int s : kShots) {
        const std::string file = "refresh-" + std::to_string(s) + ".png";
        const std::string first = readFile(dir / "first" / file);
        ASSERT_FALSE(first.empty()) << file;
        EXPECT_EQ(first, readFile(dir / "second" / file)) << file;
        pictures.push_back(first);
    }
    // The pictures carry the run: the title page, then the field as the robot walks.
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_NE(pictures[i], pictures[i - 1])
            << "shots " << kShots[i - 1] << " and " << kShots[i];
}

TEST_F(Headless, AnotherClockLaysOutAnotherField) {
    std::string other = kWalk;
    other.replace(other.find("12:34:56"), 8, "01:02:03");
    writeFile(dir / "walk.keys", kWalk);
    writeFile(dir / "other.keys", other);
    fs::create_directory(dir / "walk");
    fs::create_directory(dir / "other");
    ASSERT_TRUE(exitedWith(run(walkArgs(dir / "walk.keys", dir / "walk")).status, 0));
    ASSERT_TRUE(exitedWith(run(walkArgs(dir / "other.keys", dir / "other")).status, 0));
    EXPECT_NE(readFile(dir / "walk" / "refresh-100.png"),
              readFile(dir / "other" / "refresh-100.png"));
}

// What stands at the path SCRIPT.
enum class Fixture {
    Text,         // a file holding `script`
    NamedPipe,    // a FIFO no one writes to
    SymlinkLoop,  // a symbolic link to itself
    Oversized,    // a file of valid lines a little over 4 MiB
};

// A script's end line sets how long the run is, past its last key line.
TEST_F(Headless, AScriptRunsToItsEndLine) {
    writeFile(dir / "ends.keys", "clock 12:34:56\n40-45 START\nend 300\n# a comment after it\n");
    const Outcome r = run({"--keys", (dir / "ends.keys").string(), "--out", dir.string()});
    ASSERT_TRUE(exitedWith(r.status, 0)) << r.err;
    EXPECT_TRUE(fs::exists(dir / "refresh-299.png"));
}

// A recording of more than 300,000 lines, over 4 MiB, such as a long session writes: it is
// replayed from its file, read as a stream; a script of the same lines without a recording's
// first line stays within 4 MiB.
TEST_F(Headless, ALongRecordingReplaysFromItsFile) {
    std::string lines = "clock 12:34:56\n";
    constexpr uint64_t kLines = 300'001;
    for (uint64_t i = 0; i < kLines; ++i)
        lines += std::to_string(i * 3) + "-" + std::to_string(i * 3 + 1) + " RIGHT+A\n";
    lines += "end " + std::to_string(kLines * 3) + "\n# picture after refresh 4: x.png\n";
    ASSERT_GT(lines.size(), 4u << 20);
    writeFile(dir / "long.keys", "# plinthwaveorchid key script\n" + lines);
    const Outcome r =
        run({"--keys", (dir / "long.keys").string(), "--refreshes", "10", "--out", dir.string()});
    ASSERT_TRUE(exitedWith(r.status, 0)) << r.err;
    EXPECT_TRUE(fs::exists(dir / "refresh-9.png"));
    writeFile(dir / "plain.keys", lines);
    const Outcome plain =
        run({"--keys", (dir / "plain.keys").string(), "--refreshes", "10", "--out", dir.string()});
    EXPECT_TRUE(exitedWith(plain.status, 2));
    EXPECT_NE(plain.err.find("is larger than 4 MiB"), std::string::npos) << plain.err;
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;  // "SCRIPT" stands for the path of `script`
    std::string script;
    std::string named;  // what the message must name
    Fixture fixture = Fixture::Text;
};

void makeFixture(const fs::path& path, const BadCase& c) {
    switch (c.fixture) {
        case Fixture::Text:
            writeFile(path, c.script);
            break;
        case Fixture::NamedPipe:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case Fixture::SymlinkLoop:
            fs::create_symlink(path.filename(), path);
            break;
        case Fixture::Oversized: {
            std::string lines;
            for (int r = 0; lines.size() <= (4u << 20); ++r) lines += std::to_string(r) + " A\n";
            writeFile(path, lines);
            break;
        }
    }
}

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const BadCase kBad[] = {
    {"UnknownArgument", {"--frobnicate"}, "", "'--frobnicate'"},
    {"MissingValue", {"--refreshes"}, "", "--refreshes"},
    {"RefreshesNotANumber", {"--refreshes", "ten"}, "", "'ten'"},
    {"RefreshesNegative", {"--refreshes", "-5"}, "", "'-5'"},
    {"RefreshesZero", {"--refreshes", "0"}, "", "--refreshes"},
    {"ShotNotANumber", {"--shot", "1x"}, "", "'1x'"},
    {"ShotPastTheEnd", {"--refreshes", "10", "--shot", "10"}, "", "--shot 10"},
    {"ClockOutOfRange", {"--clock", "24:00:00"}, "", "'24:00:00'"},
    {"ClockMalformed", {"--clock", "1:2:3"}, "", "'1:2:3'"},
    {"KeysFileMissing", {"--keys", "/nonexistent/walk.keys"}, "", "/nonexistent/walk.keys"},
    {"ScriptUnknownKey", {"--keys", "SCRIPT"}, "# walk\n10 START\n20 JUMP\n", "line 3"},
    {"ScriptBadRefresh", {"--keys", "SCRIPT"}, "\nx1 A\n", "line 2"},
    {"ScriptBackwardsRange", {"--keys", "SCRIPT"}, "9-3 A\n", "line 1"},
    {"ScriptNoKeys", {"--keys", "SCRIPT"}, "10 A\n11\n", "line 2"},
    {"ScriptEmptyKeyName", {"--keys", "SCRIPT"}, "10 A++B\n", "line 1"},
    {"ScriptExtraWord", {"--keys", "SCRIPT"}, "10 A B\n", "line 1"},
    {"ScriptTrailingPlus",
     {"--keys", "SCRIPT"},
     "1 A\n1-2 START+\n",
     "line 2: a key name is missing"},
    {"ScriptLeadingPlus", {"--keys", "SCRIPT"}, "1 +A\n", "line 1: a key name is missing"},
    {"ScriptCrOnlyLineEnds",
     {"--keys", "SCRIPT"},
     "clock 12:00:00\r9 A\rend 20\r",
     "line 1: the lines end in a carriage return alone"},
    {"ScriptLongerThanALongRun", {"--keys", "SCRIPT"}, "9 A\nend 100000000\n", "--long-run"},
    {"RefreshesLongerThanALongRun", {"--refreshes", "10000001"}, "", "--long-run"},
    // With the flag, the long run passes the check and the next fault is the one named.
    {"LongRunAsked",
     {"--long-run", "--refreshes", "20000000", "--shot", "20000000"},
     "",
     "--shot 20000000"},
    {"ScriptBadClock", {"--keys", "SCRIPT"}, "clock 12:61:00\n", "line 1"},
    {"ScriptSecondClock", {"--keys", "SCRIPT"}, "clock 12:00:00\nclock 13:00:00\n", "line 2"},
    {"ScriptClockAfterKeys", {"--keys", "SCRIPT"}, "1 A\n2 B\n3 UP\nclock 12:00:00\n", "line 4"},
    {"ScriptLowerCaseKey", {"--keys", "SCRIPT"}, "5 start\n", "line 1"},
    {"KeysIsADirectory", {"--keys", "/tmp"}, "", "'/tmp'"},
    {"ScriptRefreshTooLarge", {"--keys", "SCRIPT"}, "999999999999 A\n", "line 1"},
    {"ScriptControlBytesShownEscaped", {"--keys", "SCRIPT"}, "1 A\x1b[2J\n", "'A\\x1b[2J'"},
    {"ArgumentControlBytesShownEscaped", {"--x\ty"}, "", "'--x\\x09y'"},
    {"ScriptC1ControlsShownEscaped",
     {"--keys", "SCRIPT"},
     "1 A\xc2\x9b"
     "2J\x9b"
     "31m\xc2\x9d"
     "0;t\n",
     "'A\\xc2\\x9b2J\\x9b31m\\xc2\\x9d0;t'"},
    // A recording's key lines come in order, as the program writes them.
    {"RecordingLinesOutOfOrder",
     {"--keys", "SCRIPT"},
     "# plinthwaveorchid key script\nclock 12:00:00\n5-9 A\n# a note\n7 B\n",
     "line 5: in a recording each key line starts after the one before ends"},
    {"OutControlBytesShownEscaped",
     {"--refreshes", "1", "--out", "/nonexistent/\x1b[2J"},
     "",
     "'/nonexistent/\\x1b[2J' is not a directory"},
    {"ShotAfterEquals", {"--refreshes=10", "--shot=12"}, "", "--shot 12"},
    {"OptionAfterTheEnd", {"--", "--help"}, "", "unknown argument '--help'"},
    {"ValueForAFlag", {"--help=yes"}, "", "--help takes no value"},
    {"EmptyKeysPath", {"--keys="}, "", "--keys wants a non-empty value"},
    {"ScriptEndTwice", {"--keys", "SCRIPT"}, "1 A\nend 5\nend 6\n", "line 3"},
    {"ScriptKeysAfterTheEnd", {"--keys", "SCRIPT"}, "1 A\nend 5\n2 B\n", "line 3"},
    {"ScriptKeysPastTheEnd", {"--keys", "SCRIPT"}, "1-9 A\nend 5\n", "line 2"},
    {"ScriptEndZero", {"--keys", "SCRIPT"}, "end 0\n", "line 1"},
    {"ShotPastTheScriptsEnd", {"--keys", "SCRIPT", "--shot", "50"}, "1 A\nend 50\n", "--shot 50"},
    {"KeysIsANamedPipe", {"--keys", "SCRIPT"}, "", "bad.keys' is a named pipe", Fixture::NamedPipe},
    {"KeysIsADevice", {"--keys", "/dev/zero"}, "", "'/dev/zero' is not a regular file"},
    {"KeysIsASymlinkLoop",
     {"--keys", "SCRIPT"},
     "",
     "bad.keys' cannot be read",
     Fixture::SymlinkLoop},
    {"KeysTooLarge",
     {"--keys", "SCRIPT"},
     "",
     "bad.keys' is larger than 4 MiB",
     Fixture::Oversized},
};

class BadInput : public Headless, public testing::WithParamInterface<BadCase> {};

TEST_P(BadInput, EndsWithCode2AndNamesTheFault) {
    const BadCase& c = GetParam();
    std::vector<std::string> args = c.args;
    for (auto& a : args)
        if (a == "SCRIPT") {
            a = (dir / "bad.keys").string();
            makeFixture(a, c);
        }
    if (std::find(args.begin(), args.end(), "--out") == args.end())
        args.insert(args.end(), {"--out", dir.string()});
    const Outcome r = run(args);
    EXPECT_TRUE(exitedWith(r.status, 2)) << "status " << r.status << "\n" << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Headless, BadInput, testing::ValuesIn(kBad));

}  // namespace
