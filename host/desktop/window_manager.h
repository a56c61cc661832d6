#pragma once
// Whether a window manager looks after the window. Without one (a bare X server), nothing acts
// on a request for full screen, so the window has to cover the screen by itself.
#include <SDL.h>

namespace desktop {

// True unless the window is on an X display whose root window names no manager (the
// _NET_SUPPORTING_WM_CHECK property that managers set); on other systems there always is one.
bool hasWindowManager(SDL_Window* window);

}  // namespace desktop

namespace desktop {

// Lets the window manager choose where a window not yet shown goes: SDL marks every window's
// position as chosen by the user, which managers follow, so each new window would open on top
// of the last. (X11 only; elsewhere nothing is done.)
void letManagerPlace(SDL_Window* window);

}  // namespace desktop
