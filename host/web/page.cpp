// The game's side of the web page. The page's script powers the device on, runs it one refresh
// at a time with the keys it has collected, and takes from here the screens that changed (as
// RGBA, ready for a canvas) and what to announce to a screen reader.
//
// pwo_run_frame switches to the program's stack and back, which the runtime does by unwinding
// and rewinding the calls: a value it returned would not reach the script, so everything it
// produces is fetched through the other functions.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "device.h"
#include "robot.h"
#include "screen.h"
#include "session.h"
#include "transcript.h"

namespace {

constexpr int kPixels = nds::kScreenWidth * nds::kScreenHeight;

std::optional<host::Session> session;
constexpr nds::Panel kPanels[2] = {nds::Panel::Upper, nds::Panel::Lower};
// The screens that changed since the page last took them (bit 0 upper, bit 1 lower), and them
// as RGBA.
uint32_t changed;
uint8_t rgba[2][kPixels * 4];

// What a screen reader hears, from the game's own words and records: the title page's text when
// it first shows, each description when a thing is bumped (again when it is the same thing), the
// found-kitten line, and the start of the next round.
struct Moments {
    bool titleSaid = false;
    s32 bumps = 0;
    s32 kitten = 0;
    s32 rounds = 0;
    bool bumpToSay = false;
};
Moments seen;
std::string said;

nds::Device& device() { return session->device(); }

// The words of the refresh just run, or empty.
std::string momentSaid() {
    if (!seen.titleSaid) {
        std::string title = host::consoleText();
        seen.titleSaid = !title.empty();
        return title;
    }
    if (roundsLaidOut != seen.rounds) {
        seen.rounds = roundsLaidOut;
        seen.kitten = kittenFound;
        return "A new round: a new field is laid out.";
    }
    if (kittenFound != seen.kitten) {
        seen.kitten = kittenFound;
        if (kittenFound) return kFoundKitten;
    }
    // A bump clears the console and prints the description a vertical blank or so later: it is
    // said once the console holds it.
    if (thingsBumped != seen.bumps) {
        seen.bumps = thingsBumped;
        seen.bumpToSay = true;
    }
    if (seen.bumpToSay) {
        std::string description = host::consoleDescription();
        seen.bumpToSay = description.empty();
        return description;
    }
    return "";
}

}  // namespace

extern "C" {

// Powers the device on at a time of day and starts the game.
EMSCRIPTEN_KEEPALIVE void pwo_power_on(int hours, int minutes, int seconds) {
    session.reset();
    session.emplace(nds::ClockTime{uint8_t(hours), uint8_t(minutes), uint8_t(seconds)});
    changed = 3;
    seen = {};  // the game's counts start again from zero with the program
}

// Runs one refresh with `keys` held (bits as keysHeld). The compositor's own count of each
// screen's changes is gathered over the refreshes the page runs between two pictures.
EMSCRIPTEN_KEEPALIVE void pwo_run_frame(uint32_t keys) {
    session->step(keys);
    for (int i = 0; i < 2; ++i)
        if (device().changed(kPanels[i])) changed |= 1u << i;
    said = momentSaid();
}

// Refreshes since power-on.
EMSCRIPTEN_KEEPALIVE double pwo_refreshes() { return double(session->refreshes()); }

// Converts the screens that changed since the last call to RGBA; returns which: bit 0 for the
// upper screen, bit 1 for the lower.
EMSCRIPTEN_KEEPALIVE uint32_t pwo_compose() {
    const uint32_t which = changed;
    changed = 0;
    for (int i = 0; i < 2; ++i) {
        if (!(which & (1u << i))) continue;
        uint8_t* out = rgba[i];
        for (uint16_t c : device().screen(kPanels[i])) {
            const nds::Rgb p = nds::toRgb(c);
            *out++ = p.r;
            *out++ = p.g;
            *out++ = p.b;
            *out++ = 255;
        }
    }
    return which;
}

// The RGBA picture of the upper (0) or lower (1) screen, 256 x 192.
EMSCRIPTEN_KEEPALIVE const uint8_t* pwo_pixels(int lower) { return rgba[lower ? 1 : 0]; }

// Rounds laid out since power-on: the first after the title page, one more after each kitten.
EMSCRIPTEN_KEEPALIVE double pwo_rounds() { return double(roundsLaidOut); }

// What to announce after the last refresh, or null.
EMSCRIPTEN_KEEPALIVE const char* pwo_said() { return said.empty() ? nullptr : said.c_str(); }

}  // extern "C"
