// The text console on the sub engine, read back from its map in sub VRAM (each cell's entry is
// 0xF000 | character code) and from the composed lower screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "device.h"
#include "nds.h"
#include "robot.h"

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 24;
u16* const kMap = reinterpret_cast<u16*>(regs::kConsoleMap);
u16* const kTiles = reinterpret_cast<u16*>(regs::kConsoleTiles);

// A device with bank C as sub background memory and the console set up on it as the game does.
class Console : public testing::Test {
protected:
    void SetUp() override {
        nds::Device::get().reset();
        vramSetBankC(VRAM_C_SUB_BG);
        // Stale map contents, so that blanking is seen.
        for (int i = 0; i < 32 * 32; ++i) kMap[i] = 0xF000 | '?';
        consoleInitDefault(kMap, kTiles, 16);
    }

    // Row r as text, each cell's code as a character; a cell whose entry is not 0xF000 | code
    // shows as '!'.
    static std::string row(int r) {
        std::string text;
        for (int c = 0; c < kColumns; ++c) {
            const u16 entry = kMap[r * kColumns + c];
            text += (entry & 0xFF00) == 0xF000 ? char(entry & 0xFF) : '!';
        }
        return text;
    }
    static std::string blank() { return std::string(kColumns, ' '); }
    static std::string padded(const std::string& s) {
        return s + std::string(kColumns - s.size(), ' ');
    }

    // The rows the console shows; `rows` lists them from row 0, the rest must be blank.
    static void expectRows(const std::vector<std::string>& rows) {
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(row(r), r < int(rows.size()) ? padded(rows[r]) : blank()) << "row " << r;
    }
};

TEST_F(Console, StartsBlankWithTheCursorHome) {
    expectRows({});
    iprintf("x");
    expectRows({"x"});
}

TEST_F(Console, CellsHoldTheCodeInPaletteBank15) {
    iprintf("A%c%c", 0x7E, 0xC8);
    EXPECT_EQ(kMap[0], 0xF041);
    EXPECT_EQ(kMap[1], 0xF07E);
    EXPECT_EQ(kMap[2], 0xF0C8);
}

struct TextCase {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const std::string k32(32, 'a');

const TextCase kTexts[] = {
    {"FullRowThenCharacterWraps", k32 + "b", {k32, "b"}},
    {"FullRowThenNewlineLeavesAnEmptyRow", k32 + "\nb", {k32, "", "b"}},
    {"FullRowThenCarriageReturnLeavesAnEmptyRow", k32 + "\rb", {k32, "", "b"}},
    {"ShortRowThenNewline", "ab\ncd", {"ab", "cd"}},
    {"Code10",
     "ab\x0A"
     "cd",
     {"ab", "cd"}},
    {"Code11",
     "ab\x0B"
     "cd",
     {"ab", "cd"}},
    {"Code12",
     "ab\x0C"
     "cd",
     {"ab", "cd"}},
    {"Code13",
     "ab\x0D"
     "cd",
     {"ab", "cd"}},
    {"Code9IsDrawn",
     "ab\x09"
     "cd",
     {"ab\tcd"}},
    {"Code14IsDrawn",
     "ab\x0E"
     "cd",
     {"ab\x0E"
      "cd"}},
    {"TwoNewlines", "a\n\nb", {"a", "", "b"}},
    {"CursorTo", "\x1b[05;10Hxy", {"", "", "", "", "", "          xy"}},
    {"CursorToRow1Column0", "abc\x1b[01;00Hdef", {"abc", "def"}},
    {"CursorToWithoutLeadingZeros", "\x1b[2;3Hz", {"", "", "   z"}},
    {"CursorOverwrites", "hello\x1b[0;1HA", {"hAllo"}},
    {"CursorToColumn31ThenWrap", "\x1b[0;31Hxy", {"                               x", "y"}},
    {"ClearBlanksAndHomes", "abc\ndef\x1b[2Jz", {"z"}},
    {"ClearAfterCursorMove", "\x1b[20;5Hq\x1b[2Jz", {"z"}},
    {"LongLineWrapsAtEachRow",
     std::string(70, 'c'),
     {std::string(32, 'c'), std::string(32, 'c'), "cccccc"}},
};

class ConsoleText : public Console, public testing::WithParamInterface<TextCase> {};

TEST_P(ConsoleText, LandsOnTheRowsGiven) {
    iprintf("%s", GetParam().text.c_str());
    expectRows(GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Console, ConsoleText, testing::ValuesIn(kTexts));

TEST_F(Console, NewlineBelowRow23ScrollsUpAndBlanksRow23) {
    for (int r = 0; r < kRows; ++r) iprintf("row%02d\n", r);
    for (int r = 0; r < kRows - 1; ++r) {
        char expected[8];
        std::snprintf(expected, sizeof expected, "row%02d", r + 1);
        EXPECT_EQ(row(r), padded(expected)) << "row " << r;
    }
    EXPECT_EQ(row(23), blank());
    iprintf("end");
    EXPECT_EQ(row(23), padded("end"));
    EXPECT_EQ(row(22), padded("row23"));
}

TEST_F(Console, CharacterAfterAFullLastRowScrolls) {
    for (int r = 0; r < kRows; ++r) iprintf("%c%s", 'A' + r, std::string(31, '.').c_str());
    EXPECT_EQ(row(0)[0], 'A');  // the wrap of the last row is still pending
    iprintf("z");
    EXPECT_EQ(row(0)[0], 'B');
    EXPECT_EQ(row(22)[0], 'X');
    EXPECT_EQ(row(23), padded("z"));
}

TEST_F(Console, ManyRowsScrollOneAtATime) {
    for (int i = 0; i < 100; ++i) iprintf("\nline %d", i);
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(row(r), padded("line " + std::to_string(76 + r)));
}

// The title page's instructions as the game prints them, part by part, then the web address.
TEST_F(Console, TitleInstructionsLandOnTheirRows) {
    for (const char* part : titleInstructions) iprintf("%s", part);
    iprintf("%s", titleWebAddress);
    expectRows({
        "In this game, you are robot (#).",
        " Your job is to findkitten.",
        " This task is complicated by the",
        " existence of various things",
        "which are not kitten. Robot must",
        " touch items to determine if",
        "they are kitten or not. The game",
        "ends when plinthwaveorchid.",
        "Press the start button to start.",
        "",
        titleWebAddress,
    });
}

// The console's cells as the lower screen shows them: each character's glyph in sub palette entry
// 255 over the backdrop, a space and the cells not written all backdrop.
TEST_F(Console, TextShowsOnTheLowerScreenInPaletteEntry255) {
    REG_POWCNT1 = 0x820F;  // main engine on the upper screen, sub on the lower
    videoSetModeSub(0x10100);
    REG_BG0CNT_SUB = 0x1F00;
    constexpr u16 kBackdrop = 0x0010, kText = 0x7FFF;
    BG_PALETTE_SUB[0] = kBackdrop;
    BG_PALETTE_SUB[255] = kText;
    const std::string text = "Hi #@gq";
    iprintf("\x1b[3;5H%s", text.c_str());
    const nds::Screen& lower = nds::Device::get().lower();
    for (int cellRow = 0; cellRow < kRows; ++cellRow) {
        for (int cellColumn = 0; cellColumn < kColumns; ++cellColumn) {
            const int i = cellColumn - 5;
            const bool inked = cellRow == 3 && i >= 0 && i < int(text.size()) && text[i] != ' ';
            int textPixels = 0, otherPixels = 0;
            for (int y = 8 * cellRow; y < 8 * cellRow + 8; ++y)
                for (int x = 8 * cellColumn; x < 8 * cellColumn + 8; ++x) {
                    const u16 p = lower[y * nds::kScreenWidth + x];
                    textPixels += p == kText;
                    otherPixels += p != kText && p != kBackdrop;
                }
            EXPECT_EQ(otherPixels, 0) << "cell " << cellRow << ", " << cellColumn;
            if (inked)
                EXPECT_GT(textPixels, 0) << "cell " << cellRow << ", " << cellColumn;
            else
                EXPECT_EQ(textPixels, 0) << "cell " << cellRow << ", " << cellColumn;
        }
    }
}

}  // namespace
