// The key mask for each refresh: keys held by state, a tap shorter than a refresh still held for
// one game frame, the system's key repeat ignored, and keys the window takes pressing nothing
// until they are let go.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "controls.h"
#include "nds.h"

namespace {

class DesktopControls : public testing::Test {
protected:
    void key(Uint32 type, SDL_Scancode code, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = code;
        event.key.repeat = repeat;
        if (type == SDL_KEYDOWN) state[code] = 1;
        if (type == SDL_KEYUP) state[code] = 0;
        controls.handle(event);
    }
    // The masks of the next `n` refreshes.
    std::vector<uint32_t> samples(int n) {
        std::vector<uint32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(controls.sample(state.data()));
        return out;
    }

    desktop::Controls controls{desktop::defaultKeyMap()};
    std::array<uint8_t, SDL_NUM_SCANCODES> state{};
};

using Masks = std::vector<uint32_t>;

TEST_F(DesktopControls, HeldKeysPressTheirButtonsWhileHeld) {
    key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    key(SDL_KEYDOWN, SDL_SCANCODE_X);
    EXPECT_EQ(samples(4), Masks(4, KEY_RIGHT | KEY_A));
    key(SDL_KEYUP, SDL_SCANCODE_X);
    EXPECT_EQ(samples(2), Masks(2, KEY_RIGHT));
    key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    EXPECT_EQ(samples(1), Masks(1, 0));
}

TEST_F(DesktopControls, ATapBetweenTwoRefreshesHoldsForOneGameFrame) {
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    EXPECT_EQ(samples(4), (Masks{KEY_START, KEY_START, 0, 0}));
}

TEST_F(DesktopControls, TheSystemsKeyRepeatAddsNothing) {
    key(SDL_KEYDOWN, SDL_SCANCODE_UP);
    EXPECT_EQ(samples(3), Masks(3, KEY_UP));
    key(SDL_KEYUP, SDL_SCANCODE_UP);
    SDL_Event repeat{};  // a repeat arriving late, after the key is up
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.scancode = SDL_SCANCODE_UP;
    repeat.key.repeat = 1;
    controls.handle(repeat);
    EXPECT_EQ(samples(2), Masks(2, 0));
}

TEST_F(DesktopControls, AKeyTheWindowTookPressesNothingUntilLetGo) {
    // Alt+Enter: Alt let go first, Enter still down.
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    controls.swallow(SDL_SCANCODE_RETURN);
    EXPECT_EQ(samples(3), Masks(3, 0));
    key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);  // pressed again on its own: START
    EXPECT_EQ(samples(2), Masks(2, KEY_START));
}

}  // namespace
