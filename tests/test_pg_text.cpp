// Text on the bitmap in the 8 x 8 font: single glyphs with their switches and magnification, and
// strings on the grids of 8, 16 and 32 pixels, checked over the whole back page.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "font.h"
#include "test_pg_page.h"

namespace {

using PgText = pgtest::PageTest;

// Ink and paper both differ from the page fill 0x1234; the coverage test relies on that to tell
// painted pixels from untouched ones.
constexpr u16 kInk = 0xAFEB;
constexpr u16 kPaper = 0x8014;

// The two glyphs the game's layout relies on beside the printable ones, as pixel rows.
constexpr u8 kCheckerboard[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
constexpr u8 kBlock[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Draws glyphs into the expected page only, by plain per-pixel arithmetic and without calling the
// drawing layer. It keeps a reference, so the page must outlive it; the tests use it as a
// temporary.
class Stamp {
public:
    explicit Stamp(pgtest::Page& page) : page_(page) {}
    // The expected result of drawing `rows` at (x, y), each glyph pixel a mag x mag square.
    void glyph(const u8* rows, u32 x, u32 y, u32 mag, const u16* fg, const u16* bg) {
        // Bit 7 is the leftmost pixel. With mag 3, column 7 belongs to glyph column 7 / 3 = 2,
        // mask 0x20. With mag 0 neither loop runs, so the divisions are never reached.
        for (u32 r = 0; r < 8 * mag; ++r)
            for (u32 c = 0; c < 8 * mag; ++c) {
                const bool set = rows[r / mag] & (0x80 >> (c / mag));
                const u16* colour = set ? fg : bg;
                // A null colour means that this kind of pixel is not painted, and the page keeps
                // what it held.
                if (colour) page_[(y + r) * pgtest::kSide + x + c] = *colour;
            }
    }
    void character(u8 code, u32 x, u32 y, u32 mag, u16 ink) {
        // Each glyph takes eight bytes, one per row, so 'A' (65) starts at byte 520. The shape
        // comes from the font table itself, so this checks position, size and colour rather than
        // the table's contents.
        glyph(font + 8 * code, x, y, mag, &ink, nullptr);
    }

private:
    pgtest::Page& page_;
};

// ---- pgPutChar ------------------------------------------------------------------------------

struct CharCase {
    const char* name;
    u32 x, y;
    u8 code;
    // Any non-zero value switches painting on; AnyNonZeroSwitch passes -1 and 2.
    s8 drawfg, drawbg;
    u8 mag;
};

void PrintTo(const CharCase& c, std::ostream* os) { *os << c.name; }

const CharCase kChars[] = {
    {"Foreground", 8, 16, 'A', 1, 0, 1},
    {"Inverse", 8, 16, 'A', 0, 1, 1},
    {"Both", 40, 0, 'g', 1, 1, 1},
    {"Neither", 8, 16, 'A', 0, 0, 1},
    {"Magnified3", 100, 50, 'K', 1, 1, 3},
    {"Magnified3Foreground", 3, 5, '@', 1, 0, 3},
    {"Magnified0DrawsNothing", 8, 8, 'A', 1, 1, 0},
    {"AnyNonZeroSwitch", 0, 0, 'Z', -1, 2, 2},
    {"OffTheCellGrid", 5, 3, '#', 1, 1, 1},
    {"BottomRightCorner", 248, 248, 'q', 1, 1, 1},
};

class PutChar : public PgText, public testing::WithParamInterface<CharCase> {};

TEST_P(PutChar, PaintsTheSwitchedPixelsOfTheGlyph) {
    const CharCase& c = GetParam();
    // The bits above 15 in both colours must be dropped, as the expected page holds the bare
    // 16-bit values.
    pgPutChar(c.x, c.y, 0x10000 | kInk, 0x30000 | kPaper, c.code, c.drawfg, c.drawbg, c.mag);
    Stamp(expected).glyph(font + 8 * c.code, c.x, c.y, c.mag, c.drawfg ? &kInk : nullptr,
                          c.drawbg ? &kPaper : nullptr);
    expectPages();
}

INSTANTIATE_TEST_SUITE_P(PgPutChar, PutChar, testing::ValuesIn(kChars));

TEST_F(PgText, Magnification3Covers24By24Pixels) {
    pgPutChar(30, 40, kInk, kPaper, 'W', 1, 1, 3);
    int covered = 0;
    for (int i = 0; i < pgtest::kPixels; ++i) covered += backBuffer[i] != kBackFill;
    // The count and the loop below work together: 576 changed pixels in all, and each of the 576
    // in the square changed, so none lies outside it.
    EXPECT_EQ(covered, 24 * 24);
    for (int y = 40; y < 64; ++y)
        for (int x = 30; x < 54; ++x) EXPECT_NE(backBuffer[y * 256 + x], kBackFill);
}

// ---- Glyphs without a printable shape ---------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::string text;
    const u8* rows;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// These rows are written out here instead of read from the font, so the glyph shapes themselves
// are checked. A line feed is drawn like other characters and starts no new row.
const ShapeCase kShapes[] = {
    {"LineFeedIsTheCheckerboard", "\n", kCheckerboard},
    {"Code31IsTheCheckerboard", "\x1F", kCheckerboard},
    {"Code1IsTheBlock", "\x01", kBlock},
    {"Code127IsTheCheckerboard", "\x7F", kCheckerboard},
    {"Code128IsTheCheckerboard", "\x80", kCheckerboard},
    {"Code255IsTheCheckerboard", "\xFF", kCheckerboard},
};

class Shape : public PgText, public testing::WithParamInterface<ShapeCase> {};

TEST_P(Shape, FillsTheCellAsGiven) {
    // Cell (2, 3) on the 8-pixel grid starts at pixel (16, 24).
    pgPrint(2, 3, kInk, GetParam().text.c_str());
    Stamp(expected).glyph(GetParam().rows, 16, 24, 1, &kInk, nullptr);
    expectPages();
}

INSTANTIATE_TEST_SUITE_P(PgPrint, Shape, testing::ValuesIn(kShapes));

TEST_F(PgText, ControlCodesOtherThanOneSetHalfTheCell) {
    for (int code = 0; code < 32; ++code) {
        // Code 1 is the solid block, which would set 64 pixels instead of 32.
        if (code == 1) continue;
        // The set-up fills the page once per test, not once per code, so the previous glyph must
        // be wiped here.
        std::fill(backBuffer, backBuffer + pgtest::kPixels, kBackFill);
        const char text[2] = {char(code), 0};
        // pgPrint stops at a zero byte, so code 0 goes through pgPutChar as pgPrint would draw it.
        if (code == 0)
            pgPutChar(0, 0, kInk, 0, 0, 1, 0, 1);
        else
            pgPrint(0, 0, kInk, text);
        // Each checkerboard row, 0xCC or 0x33, has four bits set, and eight rows make 32.
        EXPECT_EQ(std::count(backBuffer, backBuffer + pgtest::kPixels, kInk), 32)
            << "code " << code;
    }
}

// ---- Strings on the grids --------------------------------------------------------------------

enum class Grid { Print, Print2, Print4 };

// Column and row count cells of the chosen grid, not pixels.
struct Placed {
    char ch;
    u32 column, row;
};

struct PrintCase {
    const char* name;
    Grid grid;
    u32 x, y;
    std::string text;
    std::vector<Placed> placed;  // where each drawn character lands
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

// The 256-pixel page holds 32, 16 or 8 cells each way. Text wraps at the right edge and stops
// after the last row, while a start outside the grid draws nothing. Row 24 begins at y = 192,
// below the visible lines but still on the page.
const PrintCase kPrints[] = {
    {"OneWord", Grid::Print, 3, 4, "Kit", {{'K', 3, 4}, {'i', 4, 4}, {'t', 5, 4}}},
    {"WrapsFromColumn31",
     Grid::Print,
     30,
     0,
     "ABCD",
     {{'A', 30, 0}, {'B', 31, 0}, {'C', 0, 1}, {'D', 1, 1}}},
    {"CutAfterRow31", Grid::Print, 31, 31, "XY", {{'X', 31, 31}}},
    {"BelowTheScreenStillDrawn", Grid::Print, 0, 24, "ok", {{'o', 0, 24}, {'k', 1, 24}}},
    {"StartColumn32DrawsNothing", Grid::Print, 32, 0, "A", {}},
    {"StartRow32DrawsNothing", Grid::Print, 0, 32, "A", {}},
    {"FarOutsideDrawsNothing", Grid::Print, 1000, 5, "A", {}},
    {"EmptyStringDrawsNothing", Grid::Print, 5, 5, "", {}},
    {"SpacesLeaveTheirCells", Grid::Print, 0, 2, "a  b", {{'a', 0, 2}, {'b', 3, 2}}},
    {"Print2LastCell", Grid::Print2, 15, 15, "AB", {{'A', 15, 15}}},
    {"Print2Wraps", Grid::Print2, 15, 0, "AB", {{'A', 15, 0}, {'B', 0, 1}}},
    {"Print2StartColumn16DrawsNothing", Grid::Print2, 16, 0, "A", {}},
    {"Print4LastCell", Grid::Print4, 7, 7, "AB", {{'A', 7, 7}}},
    {"Print4Wraps", Grid::Print4, 7, 2, "AB", {{'A', 7, 2}, {'B', 0, 3}}},
    {"Print4StartRow8DrawsNothing", Grid::Print4, 0, 8, "A", {}},
};

class Print : public PgText, public testing::WithParamInterface<PrintCase> {};

TEST_P(Print, DrawsEachCharacterInItsCell) {
    const PrintCase& c = GetParam();
    u32 cell = 8;
    switch (c.grid) {
        case Grid::Print:
            pgPrint(c.x, c.y, 0x50000 | kInk, c.text.c_str());
            break;
        case Grid::Print2:
            pgPrint2(c.x, c.y, 0x50000 | kInk, c.text.c_str());
            cell = 16;
            break;
        case Grid::Print4:
            pgPrint4(c.x, c.y, 0x50000 | kInk, c.text.c_str());
            cell = 32;
            break;
    }
    // cell / 8 gives the magnification 1, 2 or 4. The cast to u8 keeps codes above 127 from
    // turning negative where char is signed.
    for (const Placed& p : c.placed)
        Stamp(expected).character(u8(p.ch), p.column * cell, p.row * cell, cell / 8, kInk);
    expectPages();
}

INSTANTIATE_TEST_SUITE_P(PgPrint, Print, testing::ValuesIn(kPrints));

// Text over a coloured area keeps that colour between its strokes.
TEST_F(PgText, TextOverAColouredBandKeepsTheBandBetweenStrokes) {
    for (u32 y = 8; y < 16; ++y) pgPutLine(0, y, 255, y, kPaper);
    pgPrint(0, 1, kInk, "Hello, kitten.");
    for (u32 y = 8; y < 16; ++y)
        for (u32 x = 0; x < 256; ++x) set(x, y, kPaper);
    const std::string text = "Hello, kitten.";
    // Stamped after the paper, in the same order as the drawing, because only the strokes replace
    // it. The 14 characters reach x = 111, and the band beyond must stay whole.
    for (u32 i = 0; i < text.size(); ++i) Stamp(expected).character(u8(text[i]), 8 * i, 8, 1, kInk);
    expectPages();
}

}  // namespace
