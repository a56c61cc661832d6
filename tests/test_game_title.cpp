// The title page: the title word, the version, the credits and the big art on the upper screen,
// how to play on the console, and the wait for a press of START.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "test_game_support.h"

namespace {

using gametest::consoleRow;
using gametest::padded;

// Cell colours by letter; '.' is a blank cell.
const std::map<char, uint16_t> kLegend = {{'W', 0xFFFF}, {'B', 0xD000}, {'g', 0x8280},
                                          {'c', 0xD280}, {'r', 0x8014}, {'b', 0x8174},
                                          {'l', 0xD294}, {'G', 0xAFEB}, {'R', 0xAD7F}};

struct Piece {
    int column;
    std::string text, colors;
};

struct ArtRow {
    int row;
    std::vector<Piece> pieces;
};

// The robot at column 3, the heart at 10 and the kitten at 20, rows 11 to 14.
const ArtRow kArt[] = {
    {11, {{3, "[-]", "BgB"}, {10, ".::. .::.", "RRRR.RrRR"}, {21, "|\\_/|", "bbbbb"}}},
    {12, {{3, "(+)=C", "BrBcc"}, {10, ":::::::::", "RRRRRRRrR"}, {21, "|o o|__", "bG.Gbbb"}}},
    {13, {{3, "| |", "B.B"}, {10, "`:::::::'", "RRRRRRrRR"}, {21, "=-*-=__\\", "WWRWWbbb"}}},
    {14, {{3, "OOO", "lll"}, {12, "`:::'", "RRRrR"}, {20, "c_c__(___)", "bbbbbbbbbb"}}},
};

// A text row of the upper screen as characters and as colour letters.
void readRow(const nds::Screen& s, int row, std::string& chars, std::string& colors) {
    chars.clear();
    colors.clear();
    for (int c = 0; c < 32; ++c) {
        const gametest::Cell cell = gametest::cellAt(s, c, row);
        chars += cell.ch;
        char letter = cell.ch == ' ' ? '.' : '?';
        for (const auto& [l, value] : kLegend)
            if (cell.ch != ' ' && cell.color == gametest::shown(value)) letter = l;
        colors += letter;
    }
}

void expectTitlePage(const nds::Screen& upper) {
    std::string chars, colors;
    for (int row : {0, 9, 10}) EXPECT_TRUE(gametest::rowBlank(upper, row)) << "row " << row;
    for (int row = 15; row < 24; ++row) EXPECT_TRUE(gametest::rowBlank(upper, row)) << row;

    readRow(upper, 1, chars, colors);
    const std::string name = titleName;
    EXPECT_EQ(chars, padded("     " + name));
    EXPECT_EQ(colors, std::string(5, '.') + std::string(name.size(), 'W') +
                          std::string(32 - 5 - name.size(), '.'));
    readRow(upper, 2, chars, colors);
    EXPECT_EQ(chars, padded(std::string("     ") + titleVersion));
    // Six credit lines from column 0, in white.
    for (int row = 3; row <= 8; ++row) {
        readRow(upper, row, chars, colors);
        EXPECT_EQ(chars, padded(titleCredits[row - 3])) << "row " << row;
        EXPECT_EQ(colors.find_first_not_of("W."), std::string::npos) << "row " << row;
    }
    for (const ArtRow& art : kArt) {
        std::string wantChars(32, ' '), wantColors(32, '.');
        for (const Piece& p : art.pieces) {
            wantChars.replace(p.column, p.text.size(), p.text);
            wantColors.replace(p.column, p.colors.size(), p.colors);
        }
        readRow(upper, art.row, chars, colors);
        EXPECT_EQ(chars, wantChars) << "row " << art.row;
        EXPECT_EQ(colors, wantColors) << "row " << art.row;
    }
}

bool playing() { return robot.character == '#'; }

TEST(GameTitle, PageAndInstructionsStayUntilStart) {
    auto& device = gametest::powerOnAtLoad({12, 34, 56});
    for (int i = 0; i < 10; ++i) device.runFrame(0);
    expectTitlePage(device.upper());

    const char* rows[] = {"In this game, you are robot (#).", " Your job is to findkitten.",
                          " This task is complicated by the", " existence of various things",
                          "which are not kitten. Robot must", " touch items to determine if",
                          "they are kitten or not. The game", "ends when plinthwaveorchid.",
                          "Press the start button to start.", ""};
    for (int r = 0; r < 10; ++r) EXPECT_EQ(consoleRow(r), padded(rows[r])) << "row " << r;
    // The web address, the title page's last credit line too, on a row of its own.
    EXPECT_EQ(consoleRow(10), padded(titleWebAddress));
    for (int r = 11; r < 24; ++r) EXPECT_EQ(consoleRow(r), padded("")) << "row " << r;

    for (int i = 0; i < 300; ++i) device.runFrame(0);
    EXPECT_FALSE(playing());
    expectTitlePage(device.upper());
}

TEST(GameTitle, OtherKeysDoNothingAndAStartPressOfOneRefreshEndsIt) {
    auto& device = gametest::powerOnAtLoad({0, 0, 0});
    for (int i = 0; i < 10; ++i) device.runFrame(0);
    const nds::Screen page = device.upper();
    const std::vector<std::string> console = gametest::consoleRows();
    const uint32_t others[] = {KEY_A,    KEY_B, KEY_SELECT, KEY_RIGHT, KEY_LEFT, KEY_UP,
                               KEY_DOWN, KEY_R, KEY_L,      KEY_X,     KEY_Y,    0xFF7};
    for (uint32_t keys : others) {
        for (int i = 0; i < 6; ++i) device.runFrame(keys);
        for (int i = 0; i < 2; ++i) device.runFrame(0);
        EXPECT_FALSE(playing()) << "keys " << keys;
        EXPECT_EQ(device.upper(), page) << "keys " << keys;
        EXPECT_EQ(gametest::consoleRows(), console) << "keys " << keys;
    }
    // START pressed while another key is held, for a single refresh.
    device.runFrame(KEY_A);
    device.runFrame(KEY_A | KEY_START);
    gametest::runUntil(KEY_A, playing, 2);
    for (int r = 0; r < 24; ++r) EXPECT_EQ(consoleRow(r), padded("")) << "row " << r;
}

// The page goes up at the second vertical blank (the start-up waits for the companion's first
// heartbeat in the first, the page is drawn well within the refresh after it); the wait's
// first key sample, right after it, already counts START as newly pressed.
TEST(GameTitle, StartHeldFromPowerOnEndsTheWaitAtOnce) {
    gametest::powerOnAtLoad({0, 0, 0});
    EXPECT_EQ(gametest::runUntil(KEY_START, playing, 5), 3);
}

// The wait and the clear, called in this process: the console is left empty with its cursor at
// row 0, column 0, and the upper screen shows the page.
TEST(GameTitle, ConsoleIsEmptyAndHomedAfterTheTitle) {
    gametest::startInProcess();
    nds::Device::get().runFrame(KEY_START);
    instructions();
    for (int r = 0; r < 24; ++r) EXPECT_EQ(consoleRow(r), padded("")) << "row " << r;
    EXPECT_EQ(consoleCursor().row, 0);
    EXPECT_EQ(consoleCursor().column, 0);
    expectTitlePage(nds::Device::get().upper());
}

}  // namespace
