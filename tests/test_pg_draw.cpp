// The drawing layer's pixel operations, checked over the whole back page (and the page on screen,
// which they must leave alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "test_pg_page.h"

namespace {

// A device with the drawing layer set up and both pages filled.
using PgDraw = pgtest::PageTest;

// Differs from both page fills (0x1234 and 0x0F0F) and from the 0 the counting test clears to, so
// an inked pixel is never mistaken for an untouched one.
constexpr u16 kInk = 0xFFFF;

// ---- Lines ----------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    u32 x0, y0, x1, y1;
    // The order has no effect, since each pair is only marked in the expected page;
    // VerticalUpwards lists its pixels from the top down.
    std::vector<std::pair<u32, u32>> pixels;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Both ends are included: row(7, 4, 9) gives six pixels.
std::vector<std::pair<u32, u32>> row(u32 y, u32 from, u32 to) {
    std::vector<std::pair<u32, u32>> out;
    for (u32 x = from; x <= to; ++x) out.push_back({x, y});
    return out;
}

// Pixel (x, y) lies at index y * 256 + x, so the last pixel of a line to (256, 10) has index 2816,
// which is (0, 11).
std::vector<std::pair<u32, u32>> fullRowAndOneMore(u32 y) {
    auto out = row(y, 0, 255);
    out.push_back({0, y + 1});
    return out;
}

// In the two tie cases the exact y at x = 1 is 0.5. Drawn from (0, 0) the pixel lands on y = 1,
// drawn from (2, 1) on y = 0: the tie steps away from the first end, so swapping the ends can
// change the pixels.
const LineCase kLines[] = {
    {"Shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    {"TieMovesTheMinorCoordinate", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
    {"TieCountedFromTheFirstEnd", 2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
    {"Steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
    {"Vertical", 3, 5, 3, 9, {{3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}}},
    {"VerticalUpwards", 3, 9, 3, 5, {{3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}}},
    {"Diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"DiagonalDownLeft", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
    {"SinglePixel", 4, 4, 4, 4, {{4, 4}}},
    {"HorizontalLeftwards", 9, 7, 4, 7, row(7, 4, 9)},
    {"HeaderBand", 0, 14, 255, 14, row(14, 0, 255)},
    {"PastTheRowEnd", 0, 10, 256, 10, fullRowAndOneMore(10)},
};

// PageTest already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class Line : public PgDraw, public testing::WithParamInterface<LineCase> {};

TEST_P(Line, PlotsExactlyTheBresenhamPixels) {
    const LineCase& c = GetParam();
    pgPutLine(c.x0, c.y0, c.x1, c.y1, 0x18000 | kInk);  // only the low 16 bits are stored
    // Pixels not listed keep the fill colour in the expected page, so a stray pixel fails the
    // comparison just as a missing one does.
    for (auto [x, y] : c.pixels) set(x, y, kInk);
    expectPages();
}

INSTANTIATE_TEST_SUITE_P(PgPutLine, Line, testing::ValuesIn(kLines));

// A plain TEST gets no PageTest set-up, hence the reset and pgInit here.
TEST(PgPutLine, PlotsMaxOfDxAndDyPlusOnePixels) {
    nds::Device::get().reset();
    pgInit();
    const u32 ends[][4] = {{0, 0, 5, 2},     {0, 0, 1, 3},     {10, 40, 200, 3},
                           {255, 0, 0, 191}, {17, 17, 17, 17}, {0, 100, 256, 100}};
    for (const auto& e : ends) {
        // Wipes the previous line; without this the counts would add up from one pair of ends to
        // the next.
        pgFillvram(0);
        pgPutLine(e[0], e[1], e[2], e[3], kInk);
        // The ends are unsigned, so they become int before the subtraction; 0 - 255 would
        // otherwise wrap. From (10, 40) to (200, 3), dx is 190 and dy is 37, which makes 191
        // pixels.
        const int dx = std::abs(int(e[2]) - int(e[0])), dy = std::abs(int(e[3]) - int(e[1]));
        // Counts distinct pixels, so a gap or a pixel plotted twice lowers the result.
        EXPECT_EQ(std::count(backBuffer, backBuffer + pgtest::kPixels, kInk), std::max(dx, dy) + 1)
            << e[0] << "," << e[1] << " to " << e[2] << "," << e[3];
    }
}

// (255, 255) is the last pixel of the page, index 65535.
TEST_F(PgDraw, PointStoresTheLow16Bits) {
    pgPutPoint(7, 9, 0xABCDE);
    pgPutPoint(255, 255, 0x8001);
    set(7, 9, 0xBCDE);
    set(255, 255, 0x8001);
    expectPages();
}

// ---- Fill -----------------------------------------------------------------------------------

struct FillCase {
    u32 colour;
    u16 stored;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << "colour 0x" << std::hex << c.colour; }

class Fill : public PgDraw, public testing::WithParamInterface<FillCase> {};

TEST_P(Fill, StoresTheLow16BitsInAllPixelsOfTheBackPage) {
    pgFillvram(GetParam().colour);
    expected.assign(pgtest::kPixels, GetParam().stored);
    expectPages();
}

// 0x10000 is not zero as a whole but has an empty low half, so it must store 0.
INSTANTIATE_TEST_SUITE_P(PgFillvram, Fill,
                         testing::Values(FillCase{0, 0}, FillCase{0x12345, 0x2345},
                                         FillCase{0xFFFF, 0xFFFF}, FillCase{0x10000, 0}));

// ---- Colour packing -------------------------------------------------------------------------

struct RgbCase {
    u32 r, g, b, colour;
};

void PrintTo(const RgbCase& c, std::ostream* os) { *os << c.r << ", " << c.g << ", " << c.b; }

class Rgb : public testing::TestWithParam<RgbCase> {};

TEST_P(Rgb, PacksWithoutMaskingOrBit15) {
    const RgbCase& c = GetParam();
    EXPECT_EQ(pgRGB(c.r, c.g, c.b), c.colour);
}

// Red starts at bit 0, green at bit 5 and blue at bit 10: (1, 2, 3) gives 0x1 + 0x40 + 0xC00 =
// 0xC41. A component of 32 spills over, red into the lowest green bit and blue into bit 15.
INSTANTIATE_TEST_SUITE_P(PgRGB, Rgb,
                         testing::Values(RgbCase{31, 31, 31, 0x7FFF}, RgbCase{0, 0, 31, 0x7C00},
                                         RgbCase{31, 0, 0, 0x001F}, RgbCase{0, 31, 0, 0x03E0},
                                         RgbCase{1, 2, 3, 0x0C41}, RgbCase{0, 0, 0, 0},
                                         RgbCase{32, 0, 0, 0x0020}, RgbCase{0, 0, 32, 0x8000}));

// ---- Blits ----------------------------------------------------------------------------------

// Source pixel i of a test image; 0x4200, the sprite key, among them.
u16 sourcePixel(u32 i) {
    static constexpr u16 kSome[] = {0x8001, 0x4200, 0xC200, 0x7FFF, 0x0000, 0xFFFF, 0x801F};
    // Adding multiples of 0x20 leaves the low five bits alone, and none of the seven values shares
    // those of the 0x1234 fill, so a skipped pixel shows. In a 64-pixel image only i = 1 is
    // exactly 0x4200; i = 8 is already 0x4220.
    return u16(kSome[i % 7] + 0x20 * (i / 7));
}

std::vector<u16> image(u32 pixels) {
    std::vector<u16> out(pixels);
    for (u32 i = 0; i < pixels; ++i) out[i] = sourcePixel(i);
    return out;
}

TEST_F(PgDraw, BitBltMagnifiesATwoPixelImage) {
    const u16 ab[2] = {0x8421, 0xFC00};
    pgBitBlt(0, 0, 2, 1, 2, ab);
    for (u32 y = 0; y < 2; ++y) {
        set(0, y, 0x8421);
        set(1, y, 0x8421);
        set(2, y, 0xFC00);
        set(3, y, 0xFC00);
    }
    expectPages();
}

struct BlitCase {
    // The sprite cases leave h at 0, because pgSpriteBlt takes no height.
    u32 x, y, w, h, mag;
};

void PrintTo(const BlitCase& c, std::ostream* os) {
    *os << "at (" << c.x << ", " << c.y << "), " << c.w << " x " << c.h << ", mag " << c.mag;
}

class BitBlt : public PgDraw, public testing::WithParamInterface<BlitCase> {};

// Every source pixel is written, key colour and clear bit 15 included, as a mag x mag square.
TEST_P(BitBlt, WritesEverySourcePixelAsASquare) {
    const BlitCase& c = GetParam();
    // The extra pixel keeps the image non-empty when w or h is 0, so data() points at real
    // storage.
    const auto d = image(c.w * c.h + 1);
    pgBitBlt(c.x, c.y, c.w, c.h, c.mag, d.data());
    // i counts through the square row by row: with mag 3, i = 5 is column 2, row 1. With mag 0 the
    // inner loop never runs, so nothing is divided by zero.
    for (u32 r = 0; r < c.h; ++r)
        for (u32 col = 0; col < c.w; ++col)
            for (u32 i = 0; i < c.mag * c.mag; ++i)
                set(c.x + col * c.mag + i % c.mag, c.y + r * c.mag + i / c.mag, d[r * c.w + col]);
    expectPages();
}

// The 16 x 6 image at (240, 250) ends exactly on the last pixel of the page; the last three cases
// have a zero width, height or magnification and must draw nothing.
INSTANTIATE_TEST_SUITE_P(PgBitBlt, BitBlt,
                         testing::Values(BlitCase{0, 0, 2, 1, 2}, BlitCase{10, 20, 7, 5, 1},
                                         BlitCase{100, 50, 7, 3, 3}, BlitCase{240, 250, 16, 6, 1},
                                         BlitCase{0, 0, 256, 2, 1}, BlitCase{5, 5, 0, 4, 2},
                                         BlitCase{5, 5, 4, 0, 2}, BlitCase{5, 5, 4, 4, 0}));

class SpriteBlt : public PgDraw, public testing::WithParamInterface<BlitCase> {};

// Rows always start 8 pixels apart in the source; only the exact key 0x4200 is skipped.
TEST_P(SpriteBlt, DrawsEightRowsSkippingTheKeyColour) {
    const BlitCase& c = GetParam();
    // All 64 pixels are needed even for narrow sprites: with w = 3, row 1 still starts at source
    // pixel 8.
    const auto d = image(64);
    pgSpriteBlt(c.x, c.y, c.w, c.mag, d.data());
    for (u32 r = 0; r < 8; ++r)
        for (u32 col = 0; col < c.w; ++col) {
            // The skipped square keeps the fill colour in the expected page.
            if (d[r * 8 + col] == 0x4200) continue;
            for (u32 i = 0; i < c.mag * c.mag; ++i)
                set(c.x + col * c.mag + i % c.mag, c.y + r * c.mag + i / c.mag, d[r * 8 + col]);
        }
    expectPages();
}

INSTANTIATE_TEST_SUITE_P(PgSpriteBlt, SpriteBlt,
                         testing::Values(BlitCase{0, 0, 8, 0, 1}, BlitCase{30, 40, 8, 0, 2},
                                         BlitCase{3, 7, 5, 0, 1}, BlitCase{200, 100, 3, 0, 4},
                                         BlitCase{9, 9, 0, 0, 1}, BlitCase{9, 9, 8, 0, 0}));

TEST_F(PgDraw, SpriteOfOnlyTheKeyColourChangesNothing) {
    const std::vector<u16> keyOnly(64, 0x4200);
    pgSpriteBlt(16, 16, 8, 3, keyOnly.data());
    expectPages();
}

// 0xC200 is the key 0x4200 plus bit 15, so a comparison that ignored bit 15 would wrongly skip it.
TEST_F(PgDraw, SpriteDrawsTheKeyColourWithBit15Set) {
    const std::vector<u16> keyVisible(64, 0xC200);
    pgSpriteBlt(16, 16, 8, 1, keyVisible.data());
    for (u32 y = 16; y < 24; ++y)
        for (u32 x = 16; x < 24; ++x) set(x, y, 0xC200);
    expectPages();
}

// ---- The layer's own absolute value ---------------------------------------------------------

TEST(PgAbs, GivesTheMagnitudeAndTheMostNegativeValueItself) {
    EXPECT_EQ(pg::abs(0), 0);
    EXPECT_EQ(pg::abs(5), 5);
    EXPECT_EQ(pg::abs(-5), 5);
    EXPECT_EQ(pg::abs(INT32_MAX), INT32_MAX);
    EXPECT_EQ(pg::abs(-INT32_MAX), INT32_MAX);
    // The magnitude of INT32_MIN is one more than INT32_MAX and has no 32-bit signed form, so the
    // value comes back unchanged.
    EXPECT_EQ(pg::abs(INT32_MIN), INT32_MIN);
}

TEST(PgSwap, ExchangesTheTwoVariables) {
    s32 a = 3, b = -8;
    pg::swap(a, b);
    EXPECT_EQ(a, -8);
    EXPECT_EQ(b, 3);
}

}  // namespace
