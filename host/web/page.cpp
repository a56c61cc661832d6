// The game's side of the web page. The page's script powers the device on, runs it one refresh
// at a time with the keys it has collected, and takes from here the screens that changed (as
// RGBA, ready for a canvas) and each new description.
//
// pwo_run_frame switches to the program's stack and back, which the runtime does by unwinding
// and rewinding the calls: a value it returned would not reach the script, so everything it
// produces is fetched through the other functions.
#include <emscripten/emscripten.h>

#include <cstring>
#include <optional>
#include <string>

#include "device.h"
#include "screen.h"
#include "session.h"
#include "transcript.h"

namespace {

constexpr int kPixels = nds::kScreenWidth * nds::kScreenHeight;

std::optional<host::Session> session;
constexpr nds::Panel kPanels[2] = {nds::Panel::Upper, nds::Panel::Lower};
// What the page shows of each screen: the picture last converted, and it as RGBA.
nds::Screen shown[2];
bool showing[2];
uint8_t rgba[2][kPixels * 4];
host::Transcript transcript;
std::string said;

nds::Device& device() { return session->device(); }

}  // namespace

extern "C" {

// Powers the device on at a time of day and starts the game.
EMSCRIPTEN_KEEPALIVE void pwo_power_on(int hours, int minutes, int seconds) {
    session.reset();
    session.emplace(nds::ClockTime{uint8_t(hours), uint8_t(minutes), uint8_t(seconds)});
    showing[0] = showing[1] = false;
    transcript = {};
}

// Runs one refresh with `keys` held (bits as keysHeld).
EMSCRIPTEN_KEEPALIVE void pwo_run_frame(uint32_t keys) { session->step(keys); }

// Refreshes since power-on.
EMSCRIPTEN_KEEPALIVE double pwo_refreshes() { return double(session->refreshes()); }

// Converts the screens that differ from what the page shows to RGBA; returns which: bit 0 for
// the upper screen, bit 1 for the lower. The page calls it once an animation frame, after the
// refreshes it ran (none, one or two): what it needs is a comparison with what it shows, over
// however many refreshes, where the device's own answer covers the last refresh only.
EMSCRIPTEN_KEEPALIVE uint32_t pwo_compose() {
    uint32_t changed = 0;
    for (int i = 0; i < 2; ++i) {
        const nds::Screen& screen = device().screen(kPanels[i]);
        if (showing[i] && std::memcmp(screen.data(), shown[i].data(), sizeof screen) == 0) continue;
        shown[i] = screen;
        showing[i] = true;
        changed |= 1u << i;
        uint8_t* out = rgba[i];
        for (uint16_t c : screen) {
            const nds::Rgb p = nds::toRgb(c);
            *out++ = p.r;
            *out++ = p.g;
            *out++ = p.b;
            *out++ = 255;
        }
    }
    return changed;
}

// The RGBA picture of the upper (0) or lower (1) screen, 256 x 192.
EMSCRIPTEN_KEEPALIVE const uint8_t* pwo_pixels(int lower) { return rgba[lower ? 1 : 0]; }

// The description the console shows, if it is new since the last call, else null.
EMSCRIPTEN_KEEPALIVE const char* pwo_description() {
    std::optional<std::string> next = transcript.next();
    if (!next) return nullptr;
    said = std::move(*next);
    return said.c_str();
}

}  // extern "C"
