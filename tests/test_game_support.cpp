// Helpers for the tests of the game (see test_game_support.h).
#include "test_game_support.h"

#include <gtest/gtest.h>

#include <cstring>

#include "colortable.h"
#include "font.h"
#include "game.h"
#include "nds.h"
#include "program.h"

namespace gametest {

// Brings the device and the game to a known start, drives frames with chosen keys, and turns
// pixels and console map entries back into text that tests can compare. The start-up helpers all
// go through resetToLoad, so state left by an earlier test is gone before the program boots or
// startUp runs. The screen readers build on cellAt, which matches a cell's pixels against the
// font. The placement replay repeats the random draws of a round in their exact order, and
// expectGameHolds compares the resulting layout with the game's globals.
void resetToLoad(nds::ClockTime time) {
    nds::Device::get().reset(time);
    gameStateAtLoad();
    // Two samples with nothing pressed: no key is held or newly pressed.
    scanKeys();
    scanKeys();
}

nds::Device& powerOnAtLoad(nds::ClockTime time) {
    resetToLoad(time);
    return host::powerOn(time);
}

void startInProcess(nds::ClockTime time) {
    resetToLoad(time);
    REG_POWCNT1 = regs::kPowcntAtMain;
    startUp();
}

// The condition is tested only after a frame has run, so the smallest result is 1 even if it held
// beforehand. The failure is non-fatal: the calling test goes on with -1.
int runUntil(uint32_t keys, const std::function<bool()>& reached, int limit) {
    auto& device = nds::Device::get();
    for (int n = 1; n <= limit; ++n) {
        device.runFrame(keys);
        if (reached()) return n;
    }
    ADD_FAILURE() << "not reached in " << limit << " refreshes";
    return -1;
}

void bootToFirstRound(nds::ClockTime time) {
    powerOnAtLoad(time);
    // Ten idle refreshes let the title page come up before START is pressed. The reset cleared the
    // robot's character, so '#' appears only once a round has been placed.
    for (int i = 0; i < 10; ++i) nds::Device::get().runFrame(0);
    runUntil(
        KEY_START, [] { return robot.character == '#'; }, 4);
}

void sampleNewPress(uint32_t keys) {
    auto& device = nds::Device::get();
    // The sample without keys matters: a key still held from an earlier frame would otherwise not
    // count as newly pressed in the second sample.
    device.runFrame(0);
    scanKeys();
    device.runFrame(keys);
    scanKeys();
}

Cell cellAt(const nds::Screen& s, int column, int row, const uint16_t (&background)[8]) {
    uint8_t bits[8] = {};
    uint16_t color = 0;
    bool mixed = false;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const uint16_t p = s[(row * 8 + r) * nds::kScreenWidth + column * 8 + c];
            if (p == background[r]) continue;
            // The first foreground pixel sets the cell's colour, and any later one that differs
            // marks the cell as mixed.
            if (color == 0) color = p;
            mixed |= p != color;
            // Column 0 goes to bit 7, the same layout as the font, so the eight bytes can be
            // compared with a glyph directly. For 'A', code 65, that glyph starts at byte 520.
            bits[r] |= uint8_t(0x80 >> c);
        }
    }
    if (color == 0) return {' ', 0};
    if (mixed) return {'?', color};
    // Space is left out because a blank cell has already returned. If two glyphs were identical,
    // the lower code would win.
    for (int code = 33; code < 127; ++code)
        if (std::memcmp(font + 8 * code, bits, 8) == 0) return {char(code), color};
    return {'?', color};
}

Cell cellAt(const nds::Screen& s, int column, int row, uint16_t background) {
    uint16_t uniform[8];
    for (auto& b : uniform) b = background;
    return cellAt(s, column, row, uniform);
}

std::string rowText(const nds::Screen& s, int row, uint16_t background) {
    std::string text;
    for (int c = 0; c < 32; ++c) text += cellAt(s, c, row, background).ch;
    return text;
}

bool rowBlank(const nds::Screen& s, int row, uint16_t background) {
    for (int i = row * 8 * nds::kScreenWidth; i < (row + 1) * 8 * nds::kScreenWidth; ++i)
        if (s[i] != background) return false;
    return true;
}

std::string headerText(const nds::Screen& s, std::vector<uint16_t>* colors) {
    uint16_t bar[8];
    // The composed screen has no bit 15, so the bar's colours are stripped too: 0xFC00 becomes
    // 0x7C00. Unstripped, every bar pixel would count as foreground.
    for (int y = 0; y < 8; ++y) bar[y] = shown(kHeaderBar[y]);
    std::string text;
    for (int c = 0; c < 32; ++c) {
        const Cell cell = cellAt(s, c, 0, bar);
        text += cell.ch;
        // Colours are appended, 32 per call, and the vector is not cleared first.
        if (colors) colors->push_back(cell.color);
    }
    return text;
}

// The expected values come from the current records, so the screen must have been drawn after
// their last change.
void expectPlayfieldShowsTheRecords(const nds::Screen& upper) {
    EXPECT_EQ(headerText(upper), padded("plinthwaveorchid for DS."));
    auto expectShown = [&](const object& o, const std::string& who) {
        const Cell cell = cellAt(upper, o.x, o.y + 1);
        EXPECT_EQ(cell.ch, o.character) << who;
        EXPECT_EQ(cell.color, shown(colorTable[o.color])) << who;
    };
    expectShown(robot, "robot");
    expectShown(kitten, "kitten");
    for (int i = 0; i < BOGUS_COUNT; ++i) expectShown(bogus[i], "item " + std::to_string(i));
}

std::string consoleRow(int row) {
    const nds::MemoryView map = nds::Device::get().memory(regs::kConsoleMap, 32 * 32 * 2);
    std::string text;
    for (int c = 0; c < 32; ++c) {
        const auto entry = map.at<uint16_t>(row * 32 + c);
        // The high byte 0xF0 means palette 15 with no flip and a tile number below 256, which is
        // the character code. 0xF041 reads as 'A', while a zeroed entry reads as '?'.
        text += (entry & 0xFF00) == 0xF000 ? char(entry & 0xFF) : '?';
    }
    return text;
}

std::vector<std::string> consoleRows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 24; ++r) rows.push_back(consoleRow(r));
    return rows;
}

// Text of 32 or more characters comes back unchanged, not cut.
std::string padded(const std::string& text) {
    return text.size() >= 32 ? text : text + std::string(32 - text.size(), ' ');
}

int Lcg::next() {
    ++calls_;
    // The product wraps modulo 2^64, and the result is the upper half without its top bit, so it
    // is never negative. Seed 0 gives state 1 and result 0 first, then 0x5851F42D.
    state_ = state_ * 0x5851F42D4C957F2DULL + 1;
    return int((state_ >> 32) & 0x7FFFFFFF);
}

namespace {

// Holds the caller's generator by reference, so the replay advances it and its call count. In the
// grid -1 is a free cell, 0 the robot, 1 the kitten and 2 + i item i.
class Replay {
public:
    explicit Replay(Lcg& rng) : rng_(rng) {
        for (auto& column : taken_)
            for (int& cell : column) cell = -1;
    }

    // Each call uses exactly one number from the generator and logs it, rejected draws included.
    int below(int n, const std::string& what) {
        const int v = rng_.next() % n;
        layout.draws.push_back({what, n, v});
        return v;
    }

    void take(const Placed& p, int code) { taken_[p.x][p.y] = code; }

    void freeCell(Placed& p, int code, const std::string& who) {
        // A taken cell causes both coordinates to be drawn again, x before y. Redrawing only one,
        // or swapping them, would shift every later draw.
        do {
            p.x = below(32, who + " cell x");
            p.y = below(23, who + " cell y");
        } while (taken_[p.x][p.y] != -1);
        take(p, code);
    }

    char character(int range, const std::string& who) {
        int c;
        // A range of 63 gives codes 33 to 95 and 64 adds 96, the '`'. A draw of 2 gives '#', which
        // is the robot's, and is repeated.
        do c = 33 + below(range, who + " character");
        while (c == '#');
        return char(c);
    }

    Layout layout{};

private:
    Lcg& rng_;
    int taken_[32][23];
};

}  // namespace

// The order of the calls is the order of the draws and must not change. Without any repeats a
// round takes 2 draws for the robot, 4 for the kitten and 5 for each item.
Layout replayPlacement(Lcg& rng) {
    Replay r(rng);
    Layout& l = r.layout;
    l.robot.x = r.below(32, "robot x");
    l.robot.y = r.below(23, "robot y");
    l.robot.character = '#';
    l.robot.color = 15;
    r.take(l.robot, 0);  // no test: the grid is empty
    // The kitten: a free cell, one of 62 characters (never '#' or '`'), a colour from 1 to 15.
    r.freeCell(l.kitten, 1, "kitten");
    l.kitten.character = r.character(63, "kitten");
    l.kitten.color = 1 + r.below(15, "kitten colour");
    bool used[MESSAGE_COUNT] = {};
    for (int i = 0; i < BOGUS_COUNT; ++i) {
        const std::string who = "item " + std::to_string(i);
        Placed& item = l.items[i];
        r.freeCell(item, 2 + i, who);
        item.character = r.character(64, who);
        item.color = 1 + r.below(15, who + " colour");
        // Descriptions are distinct within a round, so this loop ends only while an unused one is
        // left; MESSAGE_COUNT must be at least BOGUS_COUNT.
        do item.message = r.below(MESSAGE_COUNT, who + " description");
        while (used[item.message]);
        used[item.message] = true;
    }
    return l;
}

void expectGameHolds(const Layout& layout) {
    auto expectRecord = [](const object& o, const Placed& p, const std::string& who) {
        EXPECT_EQ(o.x, p.x) << who;
        EXPECT_EQ(o.y, p.y) << who;
        EXPECT_EQ(o.color, p.color) << who;
        EXPECT_EQ(o.character, p.character) << who;
        EXPECT_EQ(o.moveProgress, 0) << who;
    };
    expectRecord(robot, layout.robot, "robot");
    expectRecord(kitten, layout.kitten, "kitten");
    // The grid is rebuilt from the layout with the same codes as the replay, and all 736 cells are
    // compared, so a stale entry in an empty cell fails as well.
    int expected[32][23];
    for (auto& column : expected)
        for (int& cell : column) cell = -1;
    expected[layout.robot.x][layout.robot.y] = 0;
    expected[layout.kitten.x][layout.kitten.y] = 1;
    for (int i = 0; i < BOGUS_COUNT; ++i) {
        expectRecord(bogus[i], layout.items[i], "item " + std::to_string(i));
        EXPECT_EQ(bogus_messages[i], layout.items[i].message) << "item " << i;
        expected[layout.items[i].x][layout.items[i].y] = 2 + i;
    }
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 23; ++y) EXPECT_EQ(screen[x][y], expected[x][y]) << x << "," << y;
}

}  // namespace gametest
