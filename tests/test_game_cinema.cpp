// The found-kitten sequence, run as the program: the message line blanked, the walk of 14 frames
// of six vertical blanks each, the still page, the picture on the lower screen until START, and
// the console given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ICON0_img_bin.h"
#include "ICON0_pal_bin.h"
#include "colortable.h"
#include "pg.h"
#include "test_game_support.h"

namespace {

using gametest::consoleRow;
using gametest::padded;
using gametest::shown;

constexpr int kKittenColor = 13;
constexpr char kKittenChar = 'Q';

bool cinemaReturned = false;
bool roundDrawn = false;
ConsoleCursor cursorAfter{-1, -1};

// The program of these tests: the start-up of the game, one frame of a round with a description
// on the console and the robot next to the kitten, the round's last key sample, the sequence.
void cinemaProgram() {
    startUp();
    robot = object{12, 7, 15, '#', 0};
    kitten = object{13, 7, kKittenColor, kKittenChar, 0};
    for (auto& item : bogus) item = object{-1, -1, 0, ' ', 0};
    showMessage("A description that was shown when the kitten was found.");
    draw_gamescreen();
    roundDrawn = true;
    pgScreenFlipV();
    scanKeys();
    foundCinema();
    cinemaReturned = true;
    cursorAfter = consoleCursor();
}

// Boots the program and runs it up to the vertical blank that shows the round's frame. The
// round's last key sample follows right after it and sees `keys`, held in the refresh before.
void bootAndRunTheRound(uint32_t keys = 0) {
    gametest::resetToLoad();
    cinemaReturned = roundDrawn = false;
    auto& device = nds::Device::get();
    device.boot(cinemaProgram);
    gametest::runUntil(
        keys, [] { return roundDrawn; }, 4);
}

// Where the two figures stand on text row 14 of a walk frame; -1 where one is absent. A frame
// with anything else on it reads as {-2, -2}.
struct Figures {
    int robot = -1, kitten = -1;
    bool operator==(const Figures&) const = default;
};

Figures walkFigures(const nds::Screen& upper) {
    Figures f;
    for (int row = 0; row < 24; ++row) {
        if (row == 14) continue;
        if (!gametest::rowBlank(upper, row)) return {-2, -2};
    }
    for (int c = 0; c < 32; ++c) {
        const gametest::Cell cell = gametest::cellAt(upper, c, 14);
        if (cell.ch == '#' && cell.color == 0x7FFF && f.robot == -1) {
            f.robot = c;
        } else if (cell.ch == kKittenChar && cell.color == shown(colorTable[kKittenColor]) &&
                   f.kitten == -1) {
            f.kitten = c;
        } else if (cell.ch != ' ') {
            return {-2, -2};
        }
    }
    return f;
}

bool stillPageShown() {
    return gametest::rowText(nds::Device::get().upper(), 2) == padded("    You found kitten!");
}

// Runs to the still page with `keys` held, from `startFrom` refreshes on (none before), and
// collects what each refresh of the walk showed.
std::vector<Figures> runTheWalk(uint32_t keys, int startFrom = 0) {
    auto& device = nds::Device::get();
    std::vector<Figures> shots;
    for (int r = 0; r < 400 && !stillPageShown(); ++r) {
        device.runFrame(r >= startFrom ? keys : 0u);
        const Figures f = walkFigures(device.upper());
        if (f.robot >= 0) shots.push_back(f);
    }
    return shots;
}

void expectPictureOnTheLowerScreen() {
    const nds::Screen& lower = nds::Device::get().lower();
    for (int y = 0; y < nds::kScreenHeight; ++y)
        for (int x = 0; x < nds::kScreenWidth; ++x) {
            const int i = ICON0_img_bin[y * 256 + x];
            const uint16_t color = uint16_t(ICON0_pal_bin[2 * i] | ICON0_pal_bin[2 * i + 1] << 8);
            ASSERT_EQ(lower[y * nds::kScreenWidth + x], shown(color)) << x << "," << y;
        }
}

// A text row of the upper screen as characters and as the colours of its cells.
void expectRow(const nds::Screen& upper, int row, int column, const std::string& text,
               const std::vector<uint16_t>& colors) {
    EXPECT_EQ(gametest::rowText(upper, row), padded(std::string(column, ' ') + text))
        << "row " << row;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        EXPECT_EQ(gametest::cellAt(upper, column + int(i), row).color, colors[i])
            << "row " << row << " column " << column + i;
    }
}

std::vector<uint16_t> uniform(size_t n, uint16_t color) { return std::vector<uint16_t>(n, color); }

TEST(GameCinema, WalkStillPagePictureAndTheConsoleBack) {
    bootAndRunTheRound();
    auto& device = nds::Device::get();
    ASSERT_EQ(consoleRow(1), padded("A description that was shown"));
    const std::vector<Figures> shots = runTheWalk(0);
    // Frame k shows the robot at column 2k - 1; the kitten only in frame 14, at column 31;
    // each frame stays up for six vertical blanks.
    std::vector<Figures> expected;
    for (int k = 1; k <= 14; ++k)
        for (int i = 0; i < 6; ++i) expected.push_back({2 * k - 1, k == 14 ? 31 : -1});
    EXPECT_EQ(shots.size(), 84u);
    EXPECT_TRUE(shots == expected);
    for (int r = 1; r < 24; ++r) EXPECT_EQ(consoleRow(r), padded("")) << "console row " << r;

    // The still page, top to bottom; it and the picture stay while START is not pressed.
    for (int i = 0; i < 30; ++i) device.runFrame(0);
    EXPECT_FALSE(cinemaReturned);
    const nds::Screen& upper = device.upper();
    constexpr uint16_t W = 0x7FFF, R = shown(0xAD7F), r = shown(0x8014);
    for (int row : {0, 1, 3, 8, 9, 11, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23})
        EXPECT_TRUE(gametest::rowBlank(upper, row)) << "row " << row;
    expectRow(upper, 2, 4, "You found kitten!", uniform(17, W));
    expectRow(upper, 4, 12, ".::. .::.", {R, R, R, R, 0, R, r, R, R});
    expectRow(upper, 5, 12, ":::::::::", {R, R, R, R, R, R, R, r, R});
    expectRow(upper, 6, 12, "`:::::::'", {R, R, R, R, R, R, r, R, R});
    expectRow(upper, 7, 14, "`:::'", {R, R, R, r, R});
    expectRow(upper, 10, 4, "Way to go, robot!", uniform(17, W));
    expectRow(upper, 12, 3, "Press Start to continue", uniform(23, W));
    expectRow(upper, 14, 27, "#   Q", {W, 0, 0, 0, shown(colorTable[kKittenColor])});
    expectPictureOnTheLowerScreen();

    device.runFrame(KEY_START);
    device.runFrame(0);
    ASSERT_TRUE(cinemaReturned);
    EXPECT_EQ(robot.x, 27);
    EXPECT_EQ(robot.y, 13);
    EXPECT_EQ(kitten.x, 31);
    EXPECT_EQ(kitten.y, 13);
    EXPECT_EQ(robot.character, '#');
    EXPECT_EQ(kitten.character, kKittenChar);
    EXPECT_EQ(kitten.color, kKittenColor);
    EXPECT_TRUE(stillPageShown());

    // The console is back: empty, homed, white on black.
    EXPECT_EQ(cursorAfter.row, 0);
    EXPECT_EQ(cursorAfter.column, 0);
    for (int row = 0; row < 24; ++row) EXPECT_EQ(consoleRow(row), padded("")) << row;
    EXPECT_EQ(u32(REG_DISPCNT_SUB), 0x10100u);
    EXPECT_EQ(u16(REG_BG0CNT_SUB), 0x1F00);
    EXPECT_EQ(BG_PALETTE_SUB[255], 0x7FFF);
    EXPECT_EQ(BG_PALETTE_SUB[0], 0x0000);
    const nds::Screen& blank = device.lower();
    for (size_t i = 0; i < blank.size(); ++i) ASSERT_EQ(blank[i], 0) << "pixel " << i;
    // Its font is whole again: text printed now shows in white.
    iprintf("Meow, robot.");
    const nds::Screen& lower = device.lower();
    EXPECT_EQ(gametest::rowText(lower, 0), padded("Meow, robot."));
    EXPECT_EQ(gametest::cellAt(lower, 0, 0).color, 0x7FFF);
}

// START and the last key sample of the round: a press that began after that sample and is still
// held when the picture's wait begins ends the wait at its first sample; START held since
// before it must be released and pressed again.
struct StartTiming {
    const char* name;
    bool heldAtTheLastSample;  // else pressed in the middle of the walk
    bool endsAtOnce;
};

void PrintTo(const StartTiming& t, std::ostream* os) { *os << t.name; }

class GameCinemaStart : public ::testing::TestWithParam<StartTiming> {};

TEST_P(GameCinemaStart, WaitEndsOnlyOnANewPress) {
    const StartTiming& t = GetParam();
    bootAndRunTheRound(t.heldAtTheLastSample ? uint32_t(KEY_START) : 0u);
    auto& device = nds::Device::get();
    const std::vector<Figures> shots = runTheWalk(KEY_START, t.heldAtTheLastSample ? 0 : 20);
    EXPECT_EQ(shots.size(), 84u);
    device.runFrame(KEY_START);
    device.runFrame(KEY_START);
    EXPECT_EQ(cinemaReturned, t.endsAtOnce);
    if (t.endsAtOnce) return;
    for (int r = 0; r < 30; ++r) device.runFrame(KEY_START);
    EXPECT_FALSE(cinemaReturned);
    expectPictureOnTheLowerScreen();
    device.runFrame(0);
    device.runFrame(KEY_START);
    device.runFrame(0);
    EXPECT_TRUE(cinemaReturned);
}

INSTANTIATE_TEST_SUITE_P(Presses, GameCinemaStart,
                         ::testing::Values(StartTiming{"PressedDuringTheWalk", false, true},
                                           StartTiming{"HeldSinceBeforeTheLastSample", true,
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
