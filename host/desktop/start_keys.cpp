/*
 * Holds the set of X key codes that were down at the start and shrinks it until it is empty.
 * ignore() depends on the order of events: a raw X press sets pressOfHeld_, and the SDL key press
 * after it reads and clears it. Raw events are switched off once the set is empty.
 */
#include "start_keys.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace desktop {

namespace {

std::bitset<256> heldOn(Display* display) {
    std::bitset<256> held;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int code = 0; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8))) held.set(size_t(code));
    return held;
}

}  // namespace

StartKeys::StartKeys(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        held_ = heldOn(info.info.x11.display);
    watch();
}

StartKeys::StartKeys(const std::bitset<256>& held) : held_(held) { watch(); }

void StartKeys::watch() { SDL_EventState(SDL_SYSWMEVENT, held_.any() ? SDL_ENABLE : SDL_DISABLE); }

bool StartKeys::ignore(const SDL_Event& event) {
    if (event.type == SDL_SYSWMEVENT) {
        pressOfHeld_ = false;
        const SDL_SysWMmsg* msg = event.syswm.msg;
        if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
        const XEvent& x = msg->msg.x11.event;
        // A key let go while another window had the focus sent this one no release.
        if (x.type == FocusIn && x.xany.display) {
            // The intersection can only remove keys, so one pressed since the start is not added
            // and its presses still count.
            held_ &= heldOn(x.xany.display);
            if (held_.none()) watch();
        }
        if (x.type != KeyPress && x.type != KeyRelease) return false;
        const size_t code = x.xkey.keycode & 0xFF;
        if (x.type == KeyPress) {
            pressOfHeld_ = held_.test(code);
        } else {
            held_.reset(code);
            if (held_.none()) watch();  // the rest of the session needs no more of them
        }
        return false;
    }
    if (event.type != SDL_KEYDOWN) return false;
    const bool ignored = pressOfHeld_;
    pressOfHeld_ = false;
    return ignored;
}

}  // namespace desktop
