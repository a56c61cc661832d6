// The keyboard map: defaults, the keys.conf format (several keys, names with spaces, buttons left
// alone keep their keys), faults reported by line, and key state to a key mask.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "desktop/keymap.h"
#include "nds.h"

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
        {SDL_SCANCODE_UP, KEY_UP},        {SDL_SCANCODE_DOWN, KEY_DOWN},
        {SDL_SCANCODE_LEFT, KEY_LEFT},    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
        {SDL_SCANCODE_X, KEY_A},          {SDL_SCANCODE_Z, KEY_B},
        {SDL_SCANCODE_S, KEY_X},          {SDL_SCANCODE_A, KEY_Y},
        {SDL_SCANCODE_RETURN, KEY_START}, {SDL_SCANCODE_RSHIFT, KEY_SELECT},
        {SDL_SCANCODE_Q, KEY_L},          {SDL_SCANCODE_W, KEY_R},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskFor(map, {c.key}), c.button) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_UP, SDL_SCANCODE_X}), uint32_t(KEY_UP | KEY_A));
    EXPECT_EQ(maskFor(map, {SDL_SCANCODE_F1, SDL_SCANCODE_LSHIFT}), 0u);
}

TEST(DesktopKeyMap, FileGivesButtonsSeveralKeysWithSpacedNames) {
    std::string error;
    const auto map = desktop::parseKeyMap(
        "# my keys\n"
        "\n"
        "START = Space Return   # two keys\n"
        "select=Right Shift Left Ctrl\n"
        "A = Keypad 6\n",
        error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(maskFor(*map, {SDL_SCANCODE_SPACE}), uint32_t(KEY_START));
    EXPECT_EQ(maskFor(*map, {SDL_SCANCODE_RETURN}), uint32_t(KEY_START));
    EXPECT_EQ(maskFor(*map, {SDL_SCANCODE_LCTRL}), uint32_t(KEY_SELECT));
    EXPECT_EQ(maskFor(*map, {SDL_SCANCODE_RSHIFT}), uint32_t(KEY_SELECT));
    EXPECT_EQ(maskFor(*map, {SDL_SCANCODE_KP_6}), uint32_t(KEY_A));
    EXPECT_EQ(maskFor(*map, {SDL_SCANCODE_X}), 0u) << "A lost its default key";
    EXPECT_EQ(maskFor(*map, {SDL_SCANCODE_Z}), uint32_t(KEY_B)) << "B keeps its default";
    // "Right" alone would be the arrow: the longer name wins.
    EXPECT_EQ(maskFor(*map, {SDL_SCANCODE_RIGHT}), uint32_t(KEY_RIGHT));
}

TEST(DesktopKeyMap, DescriptionReadsBackAsTheSameMap) {
    std::string error;
    const auto map = desktop::parseKeyMap("SELECT = Right Shift Tab\nUP = Up Keypad 8\n", error);
    ASSERT_TRUE(map) << error;
    const std::string text = desktop::describeKeyMap(*map);
    EXPECT_NE(text.find("SELECT = Right Shift Tab\n"), std::string::npos) << text;
    const auto again = desktop::parseKeyMap(text, error);
    ASSERT_TRUE(again) << error;
    for (int i = 0; i < desktop::kButtons; ++i) EXPECT_EQ(again->keys[i], map->keys[i]) << i;
}

struct BadFile {
    const char* name;
    const char* text;
    const char* message;  // begins with the line number
};

class DesktopBadKeyFile : public testing::TestWithParam<BadFile> {};

TEST_P(DesktopBadKeyFile, IsRefusedNamingTheLine) {
    std::string error;
    EXPECT_FALSE(desktop::parseKeyMap(GetParam().text, error));
    EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error;
}

const BadFile kBadFiles[] = {
    {"no_equals", "START = Return\nSTART Return\n", "line 2: wants BUTTON = KEY"},
    {"unknown_button", "\n\nJUMP = Space\n", "line 3: unknown button 'JUMP'"},
    {"unknown_key", "A = Space Kaboom\n", "line 1: unknown key 'Kaboom'"},
    {"no_keys", "# c\nB =   # nothing\n", "line 2: no keys for B"},
    {"button_twice", "X = S\nX = D\n", "line 2: a second line for X"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DesktopBadKeyFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopKeyMap, ConfigPathFollowsXdgThenHome) {
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(desktop::keyMapPath(), "/cfg/plinthwaveorchid/keys.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(desktop::keyMapPath(), "/home/me/.config/plinthwaveorchid/keys.conf");
}

}  // namespace
