// The keyboard map: defaults, the keys.conf format (several keys, names with spaces, buttons left
// alone keep their keys), faults reported by line, and key state to a key mask.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "keymap.h"
#include "nds.h"
#include "scratch_dir.h"

namespace {

using desktop::KeyMap;

uint32_t maskFor(const KeyMap& map, std::vector<SDL_Scancode> down) {
    uint8_t state[SDL_NUM_SCANCODES] = {};
    for (const SDL_Scancode code : down) state[code] = 1;
    return desktop::keyboardMask(map, state);
}

TEST(DesktopKeyMap, DefaultsPressTheDsButtons) {
    const KeyMap map = desktop::defaultKeyMap();
    const struct {
        SDL_Scancode key;
        uint32_t button;
    } cases[] = {
        {SDL_SCANCODE_UP, KEY_UP},
        {SDL_SCANCODE_DOWN, KEY_DOWN},
        {SDL_SCANCODE_LEFT, KEY_LEFT},
        {SDL_SCANCODE_RIGHT, KEY_RIGHT},
        {SDL_SCANCODE_X, KEY_A},
        {SDL_SCANCODE_Z, KEY_B},
        {SDL_SCANCODE_S, KEY_X},
        {SDL_SCANCODE_A, KEY_Y},
        {SDL_SCANCODE_RETURN, KEY_START},
        {SDL_SCANCODE_RSHIFT, KEY_SELECT},
        {SDL_SCANCODE_Q, KEY_L},
        {SDL_SCANCODE_W, KEY_R},
        {SDL_SCANCODE_KP_ENTER, KEY_START},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskFor(map, {c.key}), c.button) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_UP, SDL_SCANCODE_X}), uint32_t(KEY_UP | KEY_A));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_F1, SDL_SCANCODE_LSHIFT}), 0u);
}

// A file read without faults.
KeyMap parsed(const std::string& text) {
    std::vector<std::string> faults;
    const KeyMap map = desktop::parseKeyMap(text, faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    return map;
}

TEST(DesktopKeyMap, FileGivesButtonsSeveralKeysWithSpacedNames) {
    const KeyMap map = parsed(
        "# my keys\n"
        "\n"
        "START = Space Return   # two keys\n"
        "select=Right Shift Left Ctrl\n"
        "A = Keypad 6\n");
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_SPACE}), uint32_t(KEY_START));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_RETURN}), uint32_t(KEY_START));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_LCTRL}), uint32_t(KEY_SELECT));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_RSHIFT}), uint32_t(KEY_SELECT));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_KP_6}), uint32_t(KEY_A));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_X}), 0u) << "A lost its default key";
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_Z}), uint32_t(KEY_B)) << "B keeps its default";
    // "Right" alone would be the arrow: the longer name wins.
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_RIGHT}), uint32_t(KEY_RIGHT));
}

TEST(DesktopKeyMap, DescriptionReadsBackAsTheSameMap) {
    const KeyMap map = parsed("SELECT = Right Shift Tab\nUP = Up Keypad 8\n");
    const std::string text = desktop::describeKeyMap(map);
    EXPECT_NE(text.find("SELECT = Right Shift Tab\n"), std::string::npos) << text;
    const KeyMap again = parsed(text);
    for (int i = 0; i < desktop::kButtons; ++i) EXPECT_EQ(again.keys[i], map.keys[i]) << i;
}

TEST(DesktopKeyMap, AByteOrderMarkAndAnyLetterCaseAreRead) {
    const KeyMap map = parsed("\xEF\xBB\xBFstart = SPACE\nSelect = right shift TAB\n");
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_SPACE}), uint32_t(KEY_START));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_TAB}), uint32_t(KEY_SELECT));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_RSHIFT}), uint32_t(KEY_SELECT));
}

// A button may be left without keys, and the description says so in a line that reads back.
TEST(DesktopKeyMap, AButtonWithoutKeys) {
    const KeyMap map = parsed("# c\nB =   # nothing\n");
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_Z}), 0u);
    const std::string text = desktop::describeKeyMap(map);
    EXPECT_NE(text.find("  B =\n"), std::string::npos) << text;
    EXPECT_TRUE(parsed(text).keys[1].empty()) << "B is button 1";
}

// Taking a key from a button the file also remaps: the file's lines decide, in any order.
TEST(DesktopKeyMap, TwoButtonsMaySwapTheirKeys) {
    const KeyMap map = parsed("A = Z\nB = X\n");
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_Z}), uint32_t(KEY_A));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_X}), uint32_t(KEY_B));
}

struct BadFile {
    const char* name;
    const char* text;     // followed by a good line, "L = Home", in each case
    const char* message;  // the one fault, beginning with the line number
    SDL_Scancode key;     // a key to try afterwards...
    uint32_t presses;     // ...and the buttons it presses then
};

class DesktopBadKeyFile : public testing::TestWithParam<BadFile> {};

TEST_P(DesktopBadKeyFile, SkipsTheLineNamingItAndAppliesTheRest) {
    const BadFile& c = GetParam();
    std::vector<std::string> faults;
    const KeyMap map = desktop::parseKeyMap(std::string(c.text) + "L = Home\n", faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind(c.message, 0), 0u) << faults[0];
    EXPECT_EQ(faults[0].find('\n'), std::string::npos) << faults[0];
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_HOME}), uint32_t(KEY_L)) << "the good line is applied";
    EXPECT_EQ(maskFor(map, {c.key}), c.presses) << SDL_GetScancodeName(c.key);
}

const BadFile kBadFiles[] = {
    {"no_equals", "START = Space\nSTART Return\n", "line 2: wants BUTTON = KEY", SDL_SCANCODE_SPACE,
     KEY_START},
    {"unknown_button", "\n\nJUMP = Space\n", "line 3: unknown button 'JUMP'", SDL_SCANCODE_SPACE,
     0},
    {"unknown_key", "A = Space Kaboom\n", "line 1: unknown key 'Kaboom'", SDL_SCANCODE_X, KEY_A},
    {"button_twice", "X = D\nX = F\n", "line 2: a second line for X", SDL_SCANCODE_D, KEY_X},
    {"control_bytes_escaped", "A = \x1b[2J\n", "line 1: unknown key '\\x1b[2J'", SDL_SCANCODE_X,
     KEY_A},
    {"quit_key", "START = Escape\n", "line 1: 'Escape' is kept by the window", SDL_SCANCODE_RETURN,
     KEY_START},
    {"pause_key", "A = p\n", "line 1: 'P' is kept by the window", SDL_SCANCODE_P, 0},
    {"layout_key", "B = F9\n", "line 1: 'F9' is kept by the window", SDL_SCANCODE_Z, KEY_B},
    {"full_screen_key", "X = F11\n", "line 1: 'F11' is kept by the window", SDL_SCANCODE_F11, 0},
    {"picture_key", "Y = F12\n", "line 1: 'F12' is kept by the window", SDL_SCANCODE_A, KEY_Y},
    {"help_key", "Y = H\n", "line 1: 'H' is kept by the window", SDL_SCANCODE_H, 0},
    {"help_function_key", "START = F1\n", "line 1: 'F1' is kept by the window", SDL_SCANCODE_F1, 0},
    {"clash_in_the_file", "A = Space\nB = Space\n", "line 2: 'Space' already presses A",
     SDL_SCANCODE_SPACE, KEY_A},
    {"clash_with_a_default", "SELECT = Return\n", "line 1: 'Return' already presses START",
     SDL_SCANCODE_RETURN, KEY_START},
    // B's line is refused, so B keeps those of its defaults that A did not take.
    {"refused_line_keeps_free_defaults", "A = Z\nB = Kaboom\n", "line 2: unknown key",
     SDL_SCANCODE_Z, KEY_A},
};

INSTANTIATE_TEST_SUITE_P(Cases, DesktopBadKeyFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// HOME counts only as an existing folder; a relative XDG_CONFIG_HOME is ignored.
TEST(DesktopKeyMap, ConfigPathFollowsXdgThenHome) {
    const ScratchDir home;
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", home.path().c_str(), 1);
    EXPECT_EQ(desktop::keyMapPath(), "/cfg/plinthwaveorchid/keys.conf");
    setenv("XDG_CONFIG_HOME", "cfg", 1);
    EXPECT_EQ(desktop::keyMapPath(), home / ".config/plinthwaveorchid/keys.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(desktop::keyMapPath(), home / ".config/plinthwaveorchid/keys.conf");
    setenv("HOME", (home / "gone").c_str(), 1);
    EXPECT_EQ(desktop::keyMapPath(), "");
}

}  // namespace
