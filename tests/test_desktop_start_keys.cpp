// Keys held down when the program starts: the window system's key repeat reports them as
// pressed once the window has the focus; each is ignored until it has been let go.
#include <gtest/gtest.h>

// After the test framework: the X library's macros (None, Bool ...) would clash with it.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "start_keys.h"

namespace {

// The window system's event for a key (as SDL queues it before its own), and SDL's key press.
SDL_Event systemKey(int type, unsigned keycode) {
    static SDL_SysWMmsg msg;
    msg = {};
    msg.subsystem = SDL_SYSWM_X11;
    msg.msg.x11.event.type = type;
    msg.msg.x11.event.xkey.keycode = keycode;
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &msg;
    return event;
}

SDL_Event keyDown() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    return event;
}

TEST(DesktopStartKeys, AKeyHeldAtTheStartIsIgnoredUntilLetGo) {
    constexpr unsigned kEscape = 9, kReturn = 36, kRight = 114;
    std::bitset<256> held;
    held.set(kEscape).set(kReturn);
    desktop::StartKeys keys(held);
    // The key repeat of the held Escape: each press ignored.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(keys.ignore(systemKey(KeyPress, kEscape)));
        EXPECT_TRUE(keys.ignore(keyDown())) << "repeat " << i;
    }
    // A key pressed after the start counts at once.
    EXPECT_FALSE(keys.ignore(systemKey(KeyPress, kRight)));
    EXPECT_FALSE(keys.ignore(keyDown()));
    // Escape let go and pressed again: it counts.
    keys.ignore(systemKey(KeyRelease, kEscape));
    EXPECT_FALSE(keys.ignore(systemKey(KeyPress, kEscape)));
    EXPECT_FALSE(keys.ignore(keyDown()));
    // Return, still held, is still ignored.
    keys.ignore(systemKey(KeyPress, kReturn));
    EXPECT_TRUE(keys.ignore(keyDown()));
}

TEST(DesktopStartKeys, NothingHeldIgnoresNothing) {
    desktop::StartKeys keys{std::bitset<256>{}};
    EXPECT_FALSE(keys.ignore(systemKey(KeyPress, 9)));
    EXPECT_FALSE(keys.ignore(keyDown()));
    EXPECT_FALSE(keys.ignore(keyDown()));
}

}  // namespace
