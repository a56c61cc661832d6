// The title page: title word, version, credits and three pieces of big character art on the
// bitmap; how to play on the console; then a wait for START.
#include "pg.h"
#include "robot.h"

namespace {
// Pixels in the DS's 16-bit bitmap format: red in the low five bits, then green, then blue, with
// the top bit set to make the pixel opaque. kRed, 0x8014, is red 20 of 31 with no green or blue.
constexpr u32 kWhite = 0xFFFF;
constexpr u32 kBlue = 0xD000;
constexpr u32 kGreen = 0x8280;
constexpr u32 kCyan = 0xD280;
constexpr u32 kRed = 0x8014;
constexpr u32 kBrown = 0x8174;
constexpr u32 kLightGrey = 0xD294;
constexpr u32 kLightGreen = 0xAFEB;
constexpr u32 kLightRed = 0xAD7F;

}  // namespace

const char* const titleName = "plinthwaveorchid";
const char* const titleVersion = "v72617319.4p (for DS)";
const char* const titleWebAddress = "example.org/plinthwaveorchid";
const char* const titleCredits[6] = {
    "Copyright (c) 2026 the",      "plinthwaveorchid team.",  "Game, font and words: 2026.",
    "Found-kitten picture: 2026.", "Drawn fresh for the DS.", titleWebAddress,
};
const char* const titleInstructions[6] = {
    "In this game, you are robot (#). Your job is to find",
    "kitten.\n This task is complicated by the existence of ",
    "various things\nwhich are not kitten. Robot must touch ",
    "items to determine if\nthey are kitten or not. The game",
    "ends when plinthwaveorchid.",
    "\nPress the start button to start.\n",
};

void drawBigRobot(int x, int y) {
    const u32 ux = static_cast<u32>(x), uy = static_cast<u32>(y);
    pgPrint(ux, uy, kBlue, "[ ]");
    pgPrint(ux, uy + 1, kBlue, "( )");
    pgPrint(ux, uy + 2, kBlue, "| |");
    pgPrint(ux + 3, uy + 1, kCyan, "=C");
    pgPrint(ux, uy + 3, kLightGrey, "OOO");
    // The "-" and "+" share cells with the blanks inside "[ ]" and "( )", so they are printed
    // after the body.
    pgPrint(ux + 1, uy, kGreen, "-");
    pgPrint(ux + 1, uy + 1, kRed, "+");
}

void drawBigHeart(int x, int y) {
    const u32 ux = static_cast<u32>(x), uy = static_cast<u32>(y);
    pgPrint(ux, uy, kLightRed, ".::. . :.");
    pgPrint(ux, uy + 1, kLightRed, "::::::: :");
    pgPrint(ux, uy + 2, kLightRed, "`::::: :'");
    pgPrint(ux + 2, uy + 3, kLightRed, "`:: '");
    // Each red colon fills the gap left in its row: row 3 starts at x + 2 and has its blank at
    // index 3, hence x + 5.
    pgPrint(ux + 6, uy, kRed, ":");
    pgPrint(ux + 7, uy + 1, kRed, ":");
    pgPrint(ux + 6, uy + 2, kRed, ":");
    pgPrint(ux + 5, uy + 3, kRed, ":");
}

void drawBigKitten(int x, int y) {
    const u32 ux = static_cast<u32>(x), uy = static_cast<u32>(y);
    pgPrint(ux + 1, uy, kBrown, "|\\_/|");
    pgPrint(ux + 1, uy + 1, kBrown, "|   |__");
    pgPrint(ux + 6, uy + 2, kBrown, "__\\");
    pgPrint(ux, uy + 3, kBrown, "c_c__(___)");
    // The eyes fill the blanks at x + 2 to x + 4. The nose follows the whiskers because it sits on
    // their middle blank, x + 3.
    pgPrint(ux + 2, uy + 1, kLightGreen, "o o");
    pgPrint(ux + 1, uy + 2, kWhite, "=- -=");
    pgPrint(ux + 3, uy + 2, kLightRed, "*");
}

// Polls without waiting for a refresh. keysDown gives only keys that went down since the previous
// scan, so a START already held at that scan must be released and pressed again.
void waitForX() {
    for (;;) {
        scanKeys();
        if (keysDown() & KEY_START) return;
    }
}

void instructions() {
    pgFillvram(0);
    pgPrint(5, 1, kWhite, titleName);
    pgPrint(5, 2, kWhite, titleVersion);
    for (u32 i = 0; i < 6; ++i) pgPrint(0, 3 + i, kWhite, titleCredits[i]);
    drawBigRobot(3, 11);
    drawBigHeart(10, 11);
    drawBigKitten(20, 11);

    // Part by part: the console breaks its rows where the parts' own line ends fall.
    for (const char* part : titleInstructions) iprintf("%s", part);
    // The last part ends its line, so the address starts a row of its own.
    iprintf("%s", titleWebAddress);

    // The page has to be flipped before the wait, since waitForX shows nothing itself.
    pgScreenFlipV();
    waitForX();
    iprintf("\x1b[2J");
}
