/*
 * Checks the font table for the layout that text drawing relies on: which rows and columns a glyph
 * may use, and that no two printable glyphs look alike. The tests read the table through one
 * accessor that copies out a glyph's eight rows, and a text rendering of those rows labels the
 * failures. The same rendering is tiled into a sheet, which the last test cuts back into lines and
 * compares with the table pixel by pixel, so the drawing helpers are tested too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "font.h"

// One 8-byte glyph for each code 0..126.
static_assert(sizeof font == 127 * 8);

namespace {

using Glyph = std::array<uint8_t, 8>;

constexpr int kFirstPrintable = 33;
constexpr int kLastPrintable = 126;

// The code must lie in 0..126, as nothing here checks it. Rows are consecutive bytes, so 'A' (65)
// starts at byte 520. The returned array compares by value and can serve as a map key.
Glyph glyph(int code) {
    Glyph g{};
    for (int r = 0; r < 8; ++r) g[r] = font[8 * code + r];
    return g;
}

int pixel_count(const Glyph& g) {
    int n = 0;
    for (uint8_t row : g) n += std::popcount(row);
    return n;
}

// The glyph as it looks on screen: 8 lines of '#' (set) and '.' (clear), top row first,
// leftmost pixel first, the way the glyphs are drawn in font.cpp.
std::string picture(int code) {
    std::string out;
    for (uint8_t row : glyph(code)) {
        // Bit 7 is the leftmost pixel, so a row of 0xCC becomes "##..##..".
        for (int bit = 7; bit >= 0; --bit) out += (row >> bit) & 1 ? '#' : '.';
        out += '\n';
    }
    return out;
}

// Names a code and shows its glyph; used to make every failure show the glyph at fault.
std::string describe(int code) {
    std::string name = "code " + std::to_string(code);
    // Codes 0 to 32 have no visible character to quote, so the number alone names them.
    if (code >= kFirstPrintable && code <= kLastPrintable)
        name += std::string(" '") + char(code) + "'";
    return name + "\n" + picture(code);
}

// All printable glyphs as one picture, 16 to a band; each band starts with a line naming the
// characters above their columns. To look at the font without any other tool:
//   FONT_SHEET=1 <test binary> --gtest_filter=Font.SheetShowsExactlyThePixelsOfTheFont
constexpr int kSheetColumns = 16;
constexpr int kCellWidth = 9;    // 8 pixels and a space
constexpr int kBandHeight = 10;  // the names, 8 pixel rows and a blank line

std::string sheet() {
    std::string out;
    for (int first = kFirstPrintable; first <= kLastPrintable; first += kSheetColumns) {
        // The last band is short: it starts at 113 and stops at 126, so it holds 14 glyphs.
        const int last = std::min(first + kSheetColumns - 1, kLastPrintable);
        for (int c = first; c <= last; ++c)
            out += std::string(1, char(c)) + std::string(kCellWidth - 1, ' ');
        out += '\n';
        for (int r = 0; r < 8; ++r) {
            for (int c = first; c <= last; ++c) {
                // A picture line is 8 pixels plus its newline, so row r starts at 9 * r; taking 8
                // characters leaves the newline out.
                out += picture(c).substr(9 * r, 8);
                out += ' ';
            }
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

// strchr also matches the terminating null, so without the test for 0 code 0 would count as a
// member of the list.
bool is_tail_character(int c) { return c != 0 && std::strchr(",;_gjpqy", c) != nullptr; }
bool is_tall_lower_case(int c) { return c != 0 && std::strchr("bdfhijklt", c) != nullptr; }
bool is_capital_or_digit(int c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

TEST(Font, CodesUpToSpaceAreCheckerboardBlockAndBlank) {
    const Glyph checkerboard = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
    const Glyph block = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Glyph blank = {};
    for (int code = 0; code <= 32; ++code) {
        SCOPED_TRACE(describe(code));
        // The three choices are lvalues of one type, so the reference binds to the chosen glyph
        // itself and not to a copy. The address comparison below depends on that.
        const Glyph& expected = code == 1 ? block : code == 32 ? blank : checkerboard;
        EXPECT_EQ(glyph(code), expected);
        if (&expected == &checkerboard) {
            EXPECT_EQ(pixel_count(glyph(code)), 32);
        }
    }
}

TEST(Font, PrintableGlyphsHaveInkAndKeepTheRightColumnClear) {
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) {
        SCOPED_TRACE(describe(c));
        EXPECT_GT(pixel_count(glyph(c)), 0);
        // Bit 0 is the rightmost column; kept clear, it separates neighbouring characters drawn in
        // adjacent cells.
        for (int r = 0; r < 8; ++r) EXPECT_EQ(glyph(c)[r] & 0x01, 0) << "row " << r;
    }
}

TEST(Font, CapitalsAndDigitsFillRowsZeroToSix) {
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) {
        if (!is_capital_or_digit(c)) continue;
        SCOPED_TRACE(describe(c));
        const Glyph g = glyph(c);
        EXPECT_NE(g[0], 0) << "top row empty";
        EXPECT_NE(g[6], 0) << "row 6 empty";
        EXPECT_EQ(g[7], 0) << "row 7 used";
    }
}

TEST(Font, LowerCaseLettersStartAtRowTwoUnlessTheyRiseAboveIt) {
    for (int c = 'a'; c <= 'z'; ++c) {
        SCOPED_TRACE(describe(c));
        const Glyph g = glyph(c);
        if (is_tall_lower_case(c)) {
            // Ink in either of the two rows is enough.
            EXPECT_NE(g[0] | g[1], 0) << "does not rise above row 2";
        } else {
            EXPECT_EQ(g[0] | g[1], 0) << "rows 0-1 used";
            EXPECT_NE(g[2], 0) << "row 2 empty";
        }
    }
}

TEST(Font, OnlyTailCharactersReachRowSeven) {
    int tails = 0;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) {
        SCOPED_TRACE(describe(c));
        // Comparing for equality checks both directions: a tail character must use the row, and
        // any other must not.
        EXPECT_EQ(glyph(c)[7] != 0, is_tail_character(c));
        tails += is_tail_character(c);
    }
    EXPECT_EQ(tails, 8);
}

TEST(Font, PrintableGlyphsAllDiffer) {
    std::map<Glyph, int> first_code_of;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) {
        // When the glyph is already present, emplace keeps the old entry, so it->second is the
        // earlier code with the same look.
        const auto [it, fresh] = first_code_of.emplace(glyph(c), c);
        EXPECT_TRUE(fresh) << describe(c) << "looks the same as " << describe(it->second);
    }
    // Codes 33 to 126 make 94 glyphs.
    EXPECT_EQ(first_code_of.size(), 94u);
}

TEST(Font, SheetShowsExactlyThePixelsOfTheFont) {
    const std::string text = sheet();
    if (std::getenv("FONT_SHEET") != nullptr) std::printf("%s", text.c_str());

    std::vector<std::string> lines;
    // This needs text that ends in a newline, as the sheet does. Otherwise find would return npos,
    // end + 1 would wrap to 0 and the loop would start over for ever.
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
    }
    // Fatal on failure, because the indexing below trusts the number of lines.
    ASSERT_EQ(lines.size(), 6u * kBandHeight);  // 94 glyphs in bands of 16
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) {
        SCOPED_TRACE(describe(c));
        const int band = (c - kFirstPrintable) / kSheetColumns;
        const size_t x0 = size_t((c - kFirstPrintable) % kSheetColumns) * kCellWidth;
        EXPECT_EQ(lines[band * kBandHeight][x0], char(c));
        for (int r = 0; r < 8; ++r) {
            for (int x = 0; x < 8; ++x) {
                const bool set = (glyph(c)[r] >> (7 - x)) & 1;
                EXPECT_EQ(lines[band * kBandHeight + 1 + r][x0 + x], set ? '#' : '.')
                    << "row " << r << " column " << x;
            }
        }
    }
}

}  // namespace
