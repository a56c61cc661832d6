// The message line: a description word-wrapped into the 256-cell message area and printed on
// the console from row 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "messages.h"
#include "test_game_support.h"

namespace {

using gametest::consoleRow;
using gametest::padded;

const char* area() { return &screenMessage[0][0]; }

// The message area as `text` with a newline in each of `newlines`, then spaces to cell 255.
std::string expectedArea(const std::string& text, const std::vector<int>& newlines) {
    std::string cells = text.substr(0, 256);
    for (int n : newlines) cells[n] = '\n';
    return cells + std::string(256 - cells.size(), ' ');
}

// Prints the message line as every frame does, on a console cleared as a bump clears it, with a
// marker on row 0 that would move if the print scrolled the console.
void printMessageLine() {
    iprintf("\x1b[2J");
    iprintf("row zero marker");
    iprintf("\x1b[01;00H%s", area());
}

void expectAreaEnds() {
    EXPECT_EQ(std::strlen(area()), 256u);
    for (int i = 256; i < 320; ++i) ASSERT_EQ(area()[i], '\0') << "cell " << i;
}

class GameMessage : public ::testing::Test {
protected:
    void SetUp() override { gametest::startInProcess(); }
};

struct Wrap {
    const char* name;
    std::string text;
    std::vector<int> newlines;      // cells that hold a newline
    std::vector<std::string> rows;  // console rows 1 onwards, as they read
};

void PrintTo(const Wrap& w, std::ostream* os) { *os << w.name; }

class GameMessageWrap : public ::testing::TestWithParam<Wrap> {
protected:
    void SetUp() override { gametest::startInProcess(); }
};

TEST_P(GameMessageWrap, AreaAndConsoleRows) {
    const Wrap& w = GetParam();
    showMessage(w.text.c_str());
    EXPECT_EQ(std::string(area(), 256), expectedArea(w.text, w.newlines));
    expectAreaEnds();

    printMessageLine();
    EXPECT_EQ(consoleRow(0), padded("row zero marker"));
    for (size_t r = 0; r < w.rows.size(); ++r)
        EXPECT_EQ(consoleRow(int(r + 1)), padded(w.rows[r])) << "console row " << r + 1;
    for (int r = int(w.rows.size()) + 1; r < 24; ++r)
        EXPECT_EQ(consoleRow(r), padded("")) << "console row " << r;
}

const std::string k36Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";

INSTANTIATE_TEST_SUITE_P(
    Cases, GameMessageWrap,
    ::testing::Values(
        Wrap{"Short", "Just a pincushion.", {}, {"Just a pincushion."}},
        Wrap{"OneCharacter", "x", {}, {"x"}},
        Wrap{"BreaksAfterInto",
             "A geyser sprays water high into the air.",
             {31},
             {"A geyser sprays water high into", "the air."}},
        // 32 characters in all: the last word goes to the next line although it would fit.
        Wrap{"BreaksBeforeHere",
             "A patch of mushrooms grows here.",
             {26},
             {"A patch of mushrooms grows", "here."}},
        Wrap{"ThirtyOneNeverBroken",
             "It's a sign with nothing on it.",
             {},
             {"It's a sign with nothing on it."}},
        Wrap{"Empty", "", {}, {}}, Wrap{"SingleSpace", " ", {}, {}},
        Wrap{"LeadingSpaceKept", " Just a pincushion.", {}, {" Just a pincushion."}},
        Wrap{"LeadingSpaceCounts",
             " A geyser sprays water high into the air.",
             {27},
             {" A geyser sprays water high", "into the air."}},
        // The second space's piece reaches 32: the first space stays at the end of the line.
        Wrap{"TwoSpacesSecondBreaks",
             "It's a tin can, rusty and old.  Oh.",
             {31},
             {"It's a tin can, rusty and old. ", "Oh."}},
        // The lone first space reaches 32: the next line begins with the second space.
        Wrap{"TwoSpacesFirstBreaks",
             "It's a sign with nothing on it.  Really.",
             {31},
             {"It's a sign with nothing on it.", " Really."}},
        // A first word of 32 or more takes a slot with no newline; the console wraps it.
        Wrap{"LongFirstWord",
             k36Letters + " and more.",
             {36},
             {k36Letters.substr(0, 32), "ghij", "and more."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameMessage, FirstWordOfExactlyThirtyTwoPutsNoNewlineAtCellZero) {
    const std::string word(32, 'w');
    showMessage((word + " x").c_str());
    EXPECT_EQ(std::string(area(), 256), expectedArea(word + " x", {32}));
}

TEST_F(GameMessage, LongestCatalogueEntryNeedsTwoBreaks) {
    const char* longest = *std::max_element(
        std::begin(messages), std::end(messages),
        [](const char* a, const char* b) { return std::strlen(a) < std::strlen(b); });
    ASSERT_GE(std::strlen(longest), 80u);
    showMessage(longest);
    EXPECT_EQ(std::count(area(), area() + 256, '\n'), 2);
    printMessageLine();
    std::vector<size_t> lengths;
    for (int r = 1; r <= 4; ++r) lengths.push_back(consoleRow(r).find_last_not_of(' ') + 1);
    EXPECT_LE(lengths[0], 31u);
    EXPECT_LE(lengths[1], 30u);
    EXPECT_LE(lengths[2], 30u);
    EXPECT_GT(lengths[2], 0u);
    EXPECT_EQ(lengths[3], 0u);
}

// The console rows 1 to 9 with trailing spaces dropped and empty rows at the end removed.
std::vector<std::string> shownLines() {
    std::vector<std::string> lines;
    for (int r = 1; r <= 9; ++r) {
        std::string row = consoleRow(r);
        row.erase(row.find_last_not_of(' ') + 1);
        lines.push_back(row);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string singleSpaced(std::string s) {
    for (size_t at; (at = s.find("  ")) != std::string::npos;) s.erase(at, 1);
    return s;
}

TEST_F(GameMessage, EveryCatalogueEntryFitsItsLinesAndEndsByRowNine) {
    for (const char* message : messages) {
        SCOPED_TRACE(message);
        showMessage(message);
        expectAreaEnds();
        printMessageLine();
        EXPECT_EQ(consoleRow(0), padded("row zero marker"));  // nothing scrolled
        EXPECT_LE(consoleCursor().row, 9);
        for (int r = 10; r < 24; ++r) EXPECT_EQ(consoleRow(r), padded("")) << "row " << r;

        // Whole words on at most three lines of at most 31, then 30, characters, reading
        // back as the description.
        const std::vector<std::string> lines = shownLines();
        ASSERT_GE(lines.size(), 1u);
        EXPECT_LE(lines.size(), 3u);
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), i == 0 ? 31u : 30u) << "line " << i;
            joined += (i ? " " : "") + lines[i];
        }
        EXPECT_EQ(singleSpaced(joined), singleSpaced(message));
    }
}

TEST_F(GameMessage, TextPastTheAreaIsNeverWritten) {
    const std::string word300(300, 'w');
    const std::string word260 = std::string(260, 'v') + " and more";
    for (const std::string& text : {word300, word260}) {
        SCOPED_TRACE(text.size());
        showMessage(text.c_str());
        EXPECT_EQ(std::string(area(), 256), std::string(256, text[0]));
        expectAreaEnds();
    }
}

TEST_F(GameMessage, NoFifthBreak) {
    // Eight words of 15 letters: two on the first line, then one a line, six breaks wanted.
    std::string text;
    for (int i = 0; i < 8; ++i) text += (i ? " " : "") + std::string(15, char('a' + i));
    showMessage(text.c_str());
    EXPECT_EQ(std::string(area(), 256), expectedArea(text, {31, 47, 63, 79}));
    expectAreaEnds();
    printMessageLine();
    EXPECT_EQ(consoleRow(0), padded("row zero marker"));
}

TEST_F(GameMessage, ManyBreaksInALongTextStayInTheArea) {
    std::string text;
    while (text.size() < 400) text += "abcdefghijklmnopqrstuvwxyz ";
    showMessage(text.c_str());
    expectAreaEnds();
    EXPECT_LE(std::count(area(), area() + 256, '\n'), 4);
    EXPECT_EQ(std::string(area(), 256).find_first_not_of("abcdefghijklmnopqrstuvwxyz \n"),
              std::string::npos);
}

}  // namespace
