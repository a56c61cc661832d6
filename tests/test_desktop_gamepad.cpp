// Gamepad readings to DS buttons: the face buttons go by position, the left stick and the D-pad
// both steer, the triggers are shoulders too.
#include <gtest/gtest.h>

#include "gamepad.h"
#include "nds.h"

namespace {

using desktop::PadReading;

TEST(DesktopGamepad, ButtonsByPosition) {
    const struct {
        SDL_GameControllerButton button;
        uint32_t key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_B, KEY_A},  // right
        {SDL_CONTROLLER_BUTTON_A, KEY_B},  // bottom
        {SDL_CONTROLLER_BUTTON_Y, KEY_X},  // top
        {SDL_CONTROLLER_BUTTON_X, KEY_Y},  // left
        {SDL_CONTROLLER_BUTTON_START, KEY_START},
        {SDL_CONTROLLER_BUTTON_BACK, KEY_SELECT},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KEY_L},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KEY_R},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KEY_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KEY_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KEY_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KEY_RIGHT},
    };
    for (const auto& c : cases) {
        PadReading pad;
        pad.buttons[c.button] = true;
        EXPECT_EQ(desktop::padMask(pad), c.key) << SDL_GameControllerGetStringForButton(c.button);
    }
    EXPECT_EQ(desktop::padMask(PadReading{}), 0u);
}

TEST(DesktopGamepad, LeftStickPastHalfWaySteers) {
    const struct {
        int16_t x, y;
        uint32_t keys;
    } cases[] = {
        {-32768, 0, KEY_LEFT},
        {32767, 0, KEY_RIGHT},
        {0, -32768, KEY_UP},
        {0, 32767, KEY_DOWN},
        {30000, 30000, KEY_RIGHT | KEY_DOWN},
        {8000, -8000, 0},
        {-8000, 8000, 0},  // resting slack
    };
    for (const auto& c : cases) {
        PadReading pad;
        pad.axes[SDL_CONTROLLER_AXIS_LEFTX] = c.x;
        pad.axes[SDL_CONTROLLER_AXIS_LEFTY] = c.y;
        EXPECT_EQ(desktop::padMask(pad), c.keys) << c.x << "," << c.y;
    }
}

TEST(DesktopGamepad, TriggersAreShoulders) {
    PadReading pad;
    pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 32767;
    EXPECT_EQ(desktop::padMask(pad), uint32_t(KEY_L));
    pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 32767;
    EXPECT_EQ(desktop::padMask(pad), uint32_t(KEY_L | KEY_R));
}

}  // namespace
