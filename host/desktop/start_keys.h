#pragma once
// Keys already held down when the program starts. Once the window has the keyboard focus, the
// window system's key repeat reports such a key as pressed, as if the player had just pressed
// it: Escape held while the game was being started would quit it at once. So each key held at
// the start is ignored, by the window and the game, until it has been let go.
//
// On X11 the keys held are read from the server when the window opens; the window system's own
// events (which SDL queues just before the key event it makes of each) tell which key a press
// is. Elsewhere no key counts as held.
#include <SDL.h>

#include <bitset>

namespace desktop {

class StartKeys {
public:
    // Reads the keys held now from the window's display.
    explicit StartKeys(SDL_Window* window);
    // The X key codes held (for tests).
    explicit StartKeys(const std::bitset<256>& held);
    // Takes every event in order; true for a key press that is to be ignored.
    bool ignore(const SDL_Event& event);

private:
    // Asks SDL for the window system's events while a key held at the start is still down.
    void watch();

    std::bitset<256> held_;
    bool pressOfHeld_ = false;  // the window system's last event was a press of a held key
};

}  // namespace desktop
