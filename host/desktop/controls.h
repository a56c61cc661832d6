#pragma once
// The DS buttons the player holds, from the keyboard and the gamepads, as a key mask (bits as
// KEY_* of nds.h) for the device. The keyboard is read as key state, so the system's key repeat
// plays no part; a key pressed and let go between two refreshes still counts as held for one
// game frame. A key the window takes for itself presses no button until it is let go.
#include <SDL_events.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "gamepad.h"
#include "keymap.h"

namespace desktop {

class Controls {
public:
    // `mappings`: the gamepad mappings kept for pads still to come.
    explicit Controls(KeyMap map, PadMappings mappings = {})
        : map_(std::move(map)), pads_(std::move(mappings)) {}
    // Key presses (for short taps) and releases, gamepads coming and going. Returns what to tell
    // the player of a pad that came or went, else "".
    std::string handle(const SDL_Event& event);
    // The window has taken the key just pressed (Alt+Enter, say): it presses no button until
    // it is let go.
    void swallow(SDL_Scancode key);
    // The buttons to hold during the next refresh, from the keyboard state (indexed by
    // scancode, as SDL_GetKeyboardState gives it) and the gamepads.
    uint32_t sample(const uint8_t* keyboard);
    const KeyMap& keyMap() const { return map_; }

private:
    // The buttons `key` is bound to.
    uint32_t buttonsOf(SDL_Scancode key) const;

    KeyMap map_;
    Gamepads pads_;
    std::array<int, kButtons> tapRefreshes_{};  // refreshes a recent press still holds
    std::bitset<SDL_NUM_SCANCODES> swallowed_;
};

}  // namespace desktop
