// What the window draws over the picture: the help made from the key map in use, the title
// page's hint, notices that last a fixed number of refreshes, and text in the platform's font,
// wrapped to the width.
#include <gtest/gtest.h>

#include <algorithm>

#include "font.h"
#include "help.h"
#include "notices.h"
#include "overlay.h"

namespace {

using Lines = std::vector<std::string>;

desktop::KeyMap mapOf(const std::string& text) {
    std::vector<std::string> faults;
    const desktop::KeyMap map = desktop::parseKeyMap(text, faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    return map;
}

bool has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(DesktopHelp, ListsTheKeysAsTheMapHasThem) {
    const auto help = desktop::helpText(desktop::defaultKeyMap());
    ASSERT_EQ(help.size(), 2u);
    const Lines& game = help[0];
    for (const char* line : {"  UP     Up", "  RIGHT  Right", "  A      X", "  Y      A",
                             "  START  Enter, Keypad Enter", "  SELECT Right Shift", "  R      W"})
        EXPECT_TRUE(has(game, line)) << line;
    EXPECT_EQ(game.front(), "Keys - F1, H or Escape: close");
    EXPECT_TRUE(has(help[1], "Window - Escape: quit"));
    EXPECT_TRUE(has(help[1], "  F11, Alt+Enter: full screen"));

    // keys.conf: START on Space, four keys for A, none for B.
    const auto moved =
        desktop::helpText(mapOf("START = Space\nA = X Keypad 6 Keypad 4 Keypad 8\nB =\n"));
    EXPECT_TRUE(has(moved[0], "  START  Space"));
    EXPECT_TRUE(has(moved[0], "  A      X, Keypad 6, Keypad 4"));
    EXPECT_TRUE(has(moved[0], "         Keypad 8"));
    EXPECT_TRUE(has(moved[0], "  B      (none)"));
    for (const auto& block : moved)
        for (const std::string& line : block) EXPECT_LE(desktop::textColumns(line), 30) << line;
}

TEST(DesktopHelp, TheTitlePageHintNamesStartsFirstKey) {
    const std::string dot = "\xC2\xB7";
    EXPECT_EQ(desktop::titleHint(desktop::defaultKeyMap()), "Enter: START " + dot + " F1: keys");
    EXPECT_EQ(desktop::titleHint(mapOf("START = Space Return\n")),
              "Space: START " + dot + " F1: keys");
    EXPECT_EQ(desktop::titleHint(mapOf("START =\n")), "F1: keys");
}

TEST(DesktopNotices, EachLastsItsRefreshesWithTheStandingOneBeneath) {
    desktop::Notices n;
    EXPECT_EQ(n.shown(), "");
    n.stand("Replay");
    EXPECT_EQ(n.shown(), "Replay");
    n.post("Picture saved: a.png");
    for (int i = 0; i < desktop::Notices::kRefreshes; ++i) {
        EXPECT_EQ(n.shown(), "Picture saved: a.png") << "refresh " << i;
        n.tick();
    }
    EXPECT_EQ(n.shown(), "Replay");
    // A second notice replaces the first, for a whole time of its own.
    n.post("Gamepad connected: Pad");
    for (int i = 0; i < 100; ++i) n.tick();
    n.post("Gamepad disconnected");
    for (int i = 0; i < desktop::Notices::kRefreshes - 1; ++i) n.tick();
    EXPECT_EQ(n.shown(), "Gamepad disconnected");
    n.stand("");
    n.tick();
    EXPECT_EQ(n.shown(), "");
}

TEST(DesktopOverlay, TextWrapsToTheWidthKeepingTheEndOfLongNames) {
    EXPECT_EQ(desktop::wrapText("Replay finished", 30), Lines{"Replay finished"});
    EXPECT_EQ(desktop::wrapText("Gamepad connected: A pad with a long name", 20),
              (Lines{"Gamepad connected: A", "pad with a long name"}));
    const Lines path = desktop::wrapText(
        "Picture saved: ~/Pictures/plinthwaveorchid/plinthwaveorchid-20261224-131349.png", 30);
    EXPECT_EQ(path, (Lines{"Picture saved: ~/Pictures/", "plinthwaveorchid/",
                           "\xE2\x80\xA6"
                           "aveorchid-20261224-131349.png"}));
    for (const std::string& line : path) EXPECT_LE(desktop::textColumns(line), 30) << line;
}

// A canvas of one colour.
desktop::Canvas plain(int w, int h, uint32_t colour) {
    return {w, h, std::vector<uint32_t>(size_t(w) * h, colour)};
}

TEST(DesktopOverlay, ANoteIsDrawnInThePlatformsFontInABoxAtTheEdge) {
    desktop::Canvas c = plain(256, 192, 0x123456);
    desktop::drawNote(c, "A", desktop::Edge::Bottom);
    auto at = [&](int x, int y) { return c.pixels[size_t(y) * 256 + x]; };
    // The glyph's cell: centred, its box's padding and edge below it.
    const int x0 = (256 - 8) / 2, y0 = 192 - 5 - 8;
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col) {
            const bool ink = font[8 * 'A' + r] & (0x80 >> col);
            EXPECT_EQ(at(x0 + col, y0 + r), ink ? 0xFFFFFFu : 0u) << col << "," << r;
        }
    EXPECT_EQ(at(x0 - 5, y0), 0xA0A0A0u) << "the box's edge";
    EXPECT_EQ(at(x0 - 6, y0), 0x123456u) << "beside the box";
    for (int y = 0; y < y0 - 5; ++y) EXPECT_EQ(at(128, y), 0x123456u) << y;
    // At the top: the top rows are the box's.
    desktop::Canvas top = plain(256, 192, 0x123456);
    desktop::drawNote(top, "A", desktop::Edge::Top);
    EXPECT_EQ(top.pixels[size_t(5) * 256 + x0 - 5], 0xA0A0A0u);
    EXPECT_EQ(top.pixels[size_t(100) * 256 + 128], 0x123456u);
}

TEST(DesktopOverlay, TheHelpFitsOneScreenAndSplitsWhereItIsLow) {
    const auto help = desktop::helpText(desktop::defaultKeyMap());
    // On one screen (256 x 192) the whole help fits in one column between the edges, with a
    // row of pixels between its lines: no run of rows with ink is taller than a glyph.
    desktop::Canvas one = plain(256, 192, 0x123456);
    desktop::drawHelp(one, help);
    EXPECT_EQ(one.pixels[0], 0x123456u);
    EXPECT_EQ(one.pixels[size_t(191) * 256 + 255], 0x123456u);
    int run = 0, runs = 0, tallest = 0;
    for (int y = 0; y < 192; ++y) {
        const auto row = one.pixels.begin() + y * 256;
        const bool ink = std::find(row, row + 256, 0xFFFFFFu) != row + 256;
        runs += ink && run == 0;
        run = ink ? run + 1 : 0;
        tallest = std::max(tallest, run);
    }
    EXPECT_LE(tallest, 8) << "lines touch";
    EXPECT_EQ(runs, int(help[0].size() + help[1].size())) << "a line for each";
    // Stacked (256 x 384): the middle is covered, the top and bottom of the picture show.
    desktop::Canvas stacked = plain(256, 384, 0x123456);
    desktop::drawHelp(stacked, help);
    EXPECT_EQ(stacked.pixels[size_t(192) * 256 + 3], 0xA0A0A0u) << "the box's edge";
    for (int y : {0, 50, 340, 383}) EXPECT_EQ(stacked.pixels[size_t(y) * 256 + 128], 0x123456u);
    // A low, wide canvas: the blocks side by side, so that both fit.
    desktop::Canvas low = plain(512, 160, 0x123456);
    desktop::drawHelp(low, help);
    int lines = 0;
    bool above = false;  // ink on the row above
    for (int y = 0; y < 160; ++y) {
        const auto row = low.pixels.begin() + y * 512;
        const bool ink = std::find(row + 300, row + 500, 0xFFFFFFu) != row + 500;
        lines += ink && !above;
        above = ink;
    }
    EXPECT_EQ(lines, int(help[1].size())) << "the window keys to the right";
}

}  // namespace
