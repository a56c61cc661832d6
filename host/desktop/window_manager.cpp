/*
 * Asks SDL for the native window and talks to Xlib only when that is an X11 one: once to read a
 * property of the root window, once to change the window's own size hints.
 */
#include "window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop {

bool hasWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // True asks only for an atom that exists already; without it no client can have set the
    // property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success;
    // An absent property also reads as Success, with type None and no items, so both are tested.
    const bool named = read && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return named;
}

void letManagerPlace(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    Display* display = info.info.x11.display;
    if (XGetWMNormalHints(display, info.info.x11.window, hints, &supplied)) {
        // Only the position flags are cleared; the other hints go back as they were read.
        hints->flags &= ~(USPosition | PPosition);
        XSetWMNormalHints(display, info.info.x11.window, hints);
    }
    XFree(hints);
}

}  // namespace desktop
