/*
 * Merges held keys, gamepads and short taps into one button mask. handle starts a countdown for
 * each button pressed, and sample, called once a refresh, uses it up.
 */
#include "controls.h"

#include <algorithm>

namespace desktop {
namespace {

// One game frame spans two refreshes: the game samples the keys once in each pair.
constexpr int kTapRefreshes = 2;

}  // namespace

uint32_t Controls::buttonsOf(SDL_Scancode key) const {
    uint32_t buttons = 0;
    for (int i = 0; i < kButtons; ++i)
        if (std::ranges::find(map_.keys[i], key) != map_.keys[i].end()) buttons |= 1u << i;
    return buttons;
}

std::string Controls::handle(const SDL_Event& event) {
    std::string said = pads_.handle(event);
    if (event.type == SDL_KEYUP) swallowed_.reset(event.key.keysym.scancode);
    // Key repeats are left out, or they would keep restarting the countdown and hold the button
    // after release.
    if (event.type != SDL_KEYDOWN || event.key.repeat) return said;
    const uint32_t buttons = buttonsOf(event.key.keysym.scancode);
    for (int i = 0; i < kButtons; ++i)
        if (buttons & (1u << i)) tapRefreshes_[i] = kTapRefreshes;
    return said;
}

// Also cancels the countdown that handle started for this press, which would otherwise still press
// the button.
void Controls::swallow(SDL_Scancode key) {
    swallowed_.set(key);
    const uint32_t buttons = buttonsOf(key);
    for (int i = 0; i < kButtons; ++i)
        if (buttons & (1u << i)) tapRefreshes_[i] = 0;
}

uint32_t Controls::sample(const uint8_t* keyboard) {
    std::array<uint8_t, SDL_NUM_SCANCODES> held;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        held[code] = keyboard[code] && !swallowed_.test(code);
    uint32_t mask = keyboardMask(map_, held.data()) | pads_.mask();
    // A key pressed and let go between two samples is no longer held, yet its button is set in the
    // next two masks.
    for (int i = 0; i < kButtons; ++i)
        if (tapRefreshes_[i] > 0) {
            --tapRefreshes_[i];
            mask |= 1u << i;
        }
    return mask;
}

}  // namespace desktop
