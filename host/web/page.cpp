// The game's side of the web page. The page's script powers the device on, runs it one refresh
// at a time with the keys it has collected, and takes from here the screens that changed (as
// RGBA, ready for a canvas) and each new description.
//
// pwo_run_frame switches to the program's stack and back, which the runtime does by unwinding
// and rewinding the calls: a value it returned would not reach the script, so everything it
// produces is fetched through the other functions.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "device.h"
#include "program.h"
#include "screen.h"
#include "transcript.h"

namespace {

constexpr int kPixels = nds::kScreenWidth * nds::kScreenHeight;

struct Shown {
    nds::Screen screen{};
    bool valid = false;
    uint8_t rgba[kPixels * 4] = {};
};

Shown shown[2];  // upper, lower
desktop::Transcript transcript;
std::string said;

nds::Device& device() { return nds::Device::get(); }

// True when `screen` differs from the one shown, which then becomes it.
bool update(Shown& s, const nds::Screen& screen) {
    if (s.valid && s.screen == screen) return false;
    s.screen = screen;
    s.valid = true;
    uint8_t* out = s.rgba;
    for (uint16_t c : screen) {
        const nds::Rgb p = nds::toRgb(c);
        *out++ = p.r;
        *out++ = p.g;
        *out++ = p.b;
        *out++ = 255;
    }
    return true;
}

}  // namespace

extern "C" {

// Powers the device on at a time of day and starts the game.
EMSCRIPTEN_KEEPALIVE void pwo_power_on(int hours, int minutes, int seconds) {
    host::powerOn({uint8_t(hours), uint8_t(minutes), uint8_t(seconds)});
    for (Shown& s : shown) s.valid = false;
    transcript = {};
}

// Runs one refresh with `keys` held (bits as keysHeld).
EMSCRIPTEN_KEEPALIVE void pwo_run_frame(uint32_t keys) { device().runFrame(keys); }

// Refreshes since power-on.
EMSCRIPTEN_KEEPALIVE double pwo_refreshes() { return double(device().refreshes()); }

// Brings the RGBA pictures up to date; bit 0 is set when the upper screen changed since the
// last call, bit 1 when the lower one did.
EMSCRIPTEN_KEEPALIVE uint32_t pwo_compose() {
    uint32_t changed = 0;
    if (update(shown[0], device().upper())) changed |= 1;
    if (update(shown[1], device().lower())) changed |= 2;
    return changed;
}

// The RGBA picture of the upper (0) or lower (1) screen, 256 x 192.
EMSCRIPTEN_KEEPALIVE const uint8_t* pwo_pixels(int lower) { return shown[lower ? 1 : 0].rgba; }

// The description the console shows, if it is new since the last call, else null.
EMSCRIPTEN_KEEPALIVE const char* pwo_description() {
    std::optional<std::string> next = transcript.next();
    if (!next) return nullptr;
    said = std::move(*next);
    return said.c_str();
}

}  // extern "C"
