#pragma once
// Helpers for the tests of the game: setting the device and the game up in this process, reading
// text back from the composed screens and the console, pressing keys, and an independent replay
// of the random draws that place a round.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device.h"
#include "robot.h"

namespace gametest {

// ---- Setting up -----------------------------------------------------------------------------

// The device back at power-on with the clock at `time`, and the game's variables and the key
// state as at load (all zero), so that a test does not depend on the tests run before it in
// the same process.
void resetToLoad(nds::ClockTime time = {});
// resetToLoad, then the start-up of the program done in this process: power, interrupts, the
// seeding and the displays, the key repeat. No program is booted; the test calls the game.
void startInProcess(nds::ClockTime time = {});
// resetToLoad, then the game booted as at power-on (host::powerOn).
nds::Device& powerOnAtLoad(nds::ClockTime time);

// Runs refreshes of the booted program with `keys` held until `reached()` holds after one, at
// most `limit` of them; returns how many ran, or -1 (and the test fails) if it never held.
int runUntil(uint32_t keys, const std::function<bool()>& reached, int limit);
// Powers the device on at `time` with the game booted, shows the title page, presses START and
// runs until the first round has been placed.
void bootToFirstRound(nds::ClockTime time);

// One key sample without keys and then one with `keys`, so that all of them count as newly
// pressed in the second sample (keysDown and keysDownRepeat both report them).
void sampleNewPress(uint32_t keys);

// ---- Reading the screens ----------------------------------------------------------------------

// A colour as the panel shows it: bit 15 (the bitmap's visibility bit) is not part of it.
constexpr uint16_t shown(uint32_t color) { return uint16_t(color & 0x7FFF); }

// What one 8 x 8 text cell of a composed screen shows: the character whose glyph matches the
// cell's foreground pixels, ' ' when every pixel is background, '?' when the cell matches no
// printable glyph or mixes colours; and the colour of its foreground (0 for a blank cell).
struct Cell {
    char ch;
    uint16_t color;
};
// `background[r]` is the colour of pixel row r of the cell where nothing is drawn.
Cell cellAt(const nds::Screen& s, int column, int row, const uint16_t (&background)[8]);
Cell cellAt(const nds::Screen& s, int column, int row, uint16_t background = 0);
// The 32 characters of text row `row`, on a uniform background.
std::string rowText(const nds::Screen& s, int row, uint16_t background = 0);
// True when every pixel of text row `row` has the colour `background`.
bool rowBlank(const nds::Screen& s, int row, uint16_t background = 0);

// The header bar's colour on each of its pixel rows, as drawn (bit 15 set).
constexpr uint16_t kHeaderBar[8] = {0xFC00, 0xFC00, 0xEC00, 0xEC00, 0xDC00, 0xDC00, 0xCC00, 0xCC00};
// Text row 0 of the playfield read over the header bar, and the colour of each cell.
std::string headerText(const nds::Screen& s, std::vector<uint16_t>* colors = nullptr);
// Expects the upper screen to show the robot, the kitten and items 0 to 19 in their cells,
// in their colours, below the header with the title.
void expectPlayfieldShowsTheRecords(const nds::Screen& upper);

// The 32 cells of console row `row` (0 to 31) as they stand in the sub engine's map at
// regs::kConsoleMap; a map entry that is not 0xF000 | code reads as '?'.
std::string consoleRow(int row);
// The whole console, rows 0 to 23 of 32 characters each.
std::vector<std::string> consoleRows();
// A console row as it should read: `text` followed by spaces to 32 columns.
std::string padded(const std::string& text);

// ---- Placement replay -------------------------------------------------------------------------

// The 64-bit linear congruential generator behind rand, kept here independently of the
// program's copy so that the draws of a round can be replayed and counted.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    int next();
    uint64_t calls() const { return calls_; }

private:
    uint64_t state_;
    uint64_t calls_ = 0;
};

// One draw of a placement: what it was for, its range and its result.
struct Draw {
    std::string what;  // "robot x", "kitten cell x", "item 3 character", ...
    int below;
    int value;
};

struct Placed {
    int x, y, color;
    char character;
    int message;  // items only
};

struct Layout {
    Placed robot, kitten;
    Placed items[BOGUS_COUNT];
    std::vector<Draw> draws;
};

// Places a round from `rng` by the rules of the placement: the robot on any cell, the kitten and
// then items 0 to 19 each on a free cell, each cell, character and description drawn again in
// place while it is taken.
Layout replayPlacement(Lcg& rng);
// Expects the game's records, grid and description bookkeeping to hold `layout`.
void expectGameHolds(const Layout& layout);

}  // namespace gametest
