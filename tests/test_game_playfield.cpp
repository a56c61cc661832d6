// The playfield on the upper screen: the header bar with the title, and every thing drawn as
// one coloured character in its cell below the bar; and the gradient box of the bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colortable.h"
#include "font.h"
#include "pg.h"
#include "test_game_support.h"

namespace {

using gametest::shown;

// Known records go into the game's globals, one frame is drawn in this process, and the pixels are
// compared with a picture worked out here from the font, the colour table and the bar's levels.
// The playfield fixture resets the game before it fills the records, and drawnFrame draws and then
// flips before the screen is read. Raw values with bit 15 set are checked in frontBuffer, composed
// colours without that bit on the upper screen. The gradient tests share the start-up but call
// gradientBox directly, with boxes of several heights.
constexpr int kWidth = nds::kScreenWidth;

struct Figure {
    int x, y, color;
    char ch;
};

// Where the things stand: the corners and edges of the field, the kitten in the last cell.
const Figure kRobot{0, 0, 15, '#'};
const Figure kKitten{31, 22, 13, '@'};
// No two things share a cell, since the expected picture has one glyph per cell. Together with the
// robot and the kitten the items use every colour from 1 to 15.
const Figure kItems[BOGUS_COUNT] = {
    {31, 0, 1, '`'},  {0, 22, 14, '!'}, {31, 10, 2, 'x'}, {30, 0, 3, '_'},  {1, 0, 4, 'A'},
    {15, 11, 5, '%'}, {16, 11, 6, '$'}, {17, 12, 7, '&'}, {5, 5, 8, '*'},   {6, 6, 9, '+'},
    {7, 7, 10, '0'},  {8, 8, 11, '?'},  {9, 9, 12, '~'},  {10, 10, 1, '/'}, {11, 21, 2, '\\'},
    {12, 22, 3, '^'}, {31, 21, 4, 'W'}, {0, 1, 5, 'M'},   {20, 3, 6, 'q'},  {25, 17, 15, 'Z'}};

object record(const Figure& f) { return object{f.x, f.y, f.color, f.ch, 0}; }

class GamePlayfield : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::startInProcess();
        robot = record(kRobot);
        kitten = record(kKitten);
        for (int i = 0; i < BOGUS_COUNT; ++i) bogus[i] = record(kItems[i]);
        // Entries past the drawn items get a visible 'N' at (3, 3), a cell no other thing uses. A
        // draw loop running past BOGUS_COUNT would light pixels there and fail the comparison with
        // black.
        for (int i = BOGUS_COUNT; i < MESSAGE_COUNT; ++i) bogus[i] = record({3, 3, 9, 'N'});
    }

    const nds::Screen& drawnFrame() {
        draw_gamescreen();
        pgScreenFlipV();
        return nds::Device::get().upper();
    }
};

constexpr const char* kTitle = "plinthwaveorchid for DS.";

// The font holds 8 bytes per character, one per pixel row, with bit 7 as the leftmost column. The
// cast keeps a negative char from indexing before the table.
bool glyphPixel(char ch, int row, int column) {
    return (font[8 * static_cast<unsigned char>(ch) + row] >> (7 - column)) & 1;
}

TEST_F(GamePlayfield, HeaderBarPixelsWithTheTitleInWhite) {
    const nds::Screen& upper = drawnFrame();
    const std::string title = kTitle;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int cell = x / 8;
            // The size test comes first, so cells past the end of the title never index the string
            // and expect the plain bar.
            const bool white = cell < int(title.size()) && glyphPixel(title[cell], y, x % 8);
            // The bar's blue level by pixel row: 31, 31, 27, 27, 23, 23, 19, 19.
            const uint16_t expected = white ? 0xFFFF : gametest::kHeaderBar[y];
            ASSERT_EQ(upper[y * kWidth + x], shown(expected)) << x << "," << y;
            ASSERT_EQ(frontBuffer[y * 256 + x], expected) << x << "," << y;
        }
    std::vector<uint16_t> colors;
    EXPECT_EQ(gametest::headerText(upper, &colors), gametest::padded(kTitle));
    for (size_t c = 0; c < title.size(); ++c)
        EXPECT_EQ(colors[c], title[c] == ' ' ? 0 : 0x7FFF) << "column " << c;
}

TEST_F(GamePlayfield, BelowTheBarOnlyTheThingsInTheirCells) {
    const nds::Screen& upper = drawnFrame();
    // Everything below pixel row 7 as it should be: black, and each thing's glyph at text
    // cell (x, y + 1) in its colour.
    nds::Screen expected{};
    std::vector<Figure> all = {kRobot, kKitten};
    all.insert(all.end(), std::begin(kItems), std::end(kItems));
    // A thing at y = 22 lands in text row 23, so the kitten's cell at (31, 22) starts at pixel
    // (248, 184) and ends at the screen's last pixel, (255, 191).
    for (const Figure& f : all)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (glyphPixel(f.ch, r, c))
                    expected[((f.y + 1) * 8 + r) * kWidth + f.x * 8 + c] =
                        shown(colorTable[f.color]);
    for (int i = 8 * kWidth; i < kWidth * nds::kScreenHeight; ++i)
        ASSERT_EQ(upper[i], expected[i]) << "pixel " << i % kWidth << "," << i / kWidth;
    // Read back as the player would see them.
    for (const Figure& f : all) {
        const gametest::Cell cell = gametest::cellAt(upper, f.x, f.y + 1);
        EXPECT_EQ(cell.ch, f.ch) << f.x << "," << f.y;
        EXPECT_EQ(cell.color, shown(colorTable[f.color])) << f.x << "," << f.y;
    }
}

TEST_F(GamePlayfield, AFrameWithNothingMovedLooksTheSame) {
    // This has to be a copy: drawnFrame returns a reference, and two references to one screen
    // would compare equal whatever the second frame drew.
    const nds::Screen first = drawnFrame();
    const nds::Screen& second = drawnFrame();
    EXPECT_EQ(first, second);
}

TEST_F(GamePlayfield, MessageLineBeforeTheFirstBumpIsOnlySpaces) {
    objectsInit();
    // The escape puts the cursor at row 1, column 0, and the newline carries on in row 2. Text in
    // both rows shows that drawing blanks the message line and leaves the row below alone.
    iprintf("\x1b[01;00Hrow one was written before\nso was row two");
    draw_gamescreen();
    EXPECT_EQ(gametest::consoleRow(1), std::string(32, ' '));
    EXPECT_EQ(gametest::consoleRow(2), gametest::padded("so was row two"));
}

struct Box {
    const char* name;
    int height;
    std::vector<int> levels;  // the blue level of each row, top first
};

// GoogleTest finds this through the namespace of Box and prints the name instead of the raw bytes
// in a failure message.
void PrintTo(const Box& b, std::ostream* os) { *os << b.name; }

class GameGradientBox : public ::testing::TestWithParam<Box> {
protected:
    void SetUp() override { gametest::startInProcess(); }
};

TEST_P(GameGradientBox, RowsOfBlueInsideTheBoxOnly) {
    const Box& b = GetParam();
    constexpr int x0 = 10, y0 = 20, x1 = 100;
    pgFillvram(0);
    gradientBox(x0, y0, x1, y0 + b.height);
    pgScreenFlipV();
    const nds::Screen& upper = nds::Device::get().upper();
    for (int y = 0; y < nds::kScreenHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int k = y - y0;
            // The right and bottom edges are exclusive. An empty level list makes this false
            // everywhere, so heights 0 and -5 expect an untouched screen. It also guards the index
            // into levels on the next line.
            const bool inside = x >= x0 && x < x1 && k >= 0 && k < int(b.levels.size());
            const uint16_t expected = inside ? uint16_t(0x8000 | b.levels[k] << 10) : 0;
            ASSERT_EQ(frontBuffer[y * 256 + x], expected) << x << "," << y;
            ASSERT_EQ(upper[y * kWidth + x], shown(expected)) << x << "," << y;
        }
}

// The listed levels drop by 32 / height, in whole numbers, after every two rows, starting from 31.
// Height 5 gives a step of 6, hence 31, 31, 25, 25, 19; height 40 gives a step of 0 and so one
// solid colour.
INSTANTIATE_TEST_SUITE_P(
    Heights, GameGradientBox,
    ::testing::Values(Box{"Zero", 0, {}}, Box{"Negative", -5, {}}, Box{"One", 1, {31}},
                      Box{"Three", 3, {31, 31, 21}}, Box{"Five", 5, {31, 31, 25, 25, 19}},
                      Box{"Eight", 8, {31, 31, 27, 27, 23, 23, 19, 19}},
                      Box{"ThirtyOneEndsAtSixteen", 31, {31, 31, 30, 30, 29, 29, 28, 28, 27, 27, 26,
                                                         26, 25, 25, 24, 24, 23, 23, 22, 22, 21, 21,
                                                         20, 20, 19, 19, 18, 18, 17, 17, 16}},
                      Box{"FortyIsSolid", 40, std::vector<int>(40, 31)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
