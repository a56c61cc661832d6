// Input and movement: the keys that fire in a frame make at most one step of the robot, a bump
// into an item shows its description, a bump into the kitten finds it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "messages.h"
#include "pg.h"
#include "test_game_support.h"

namespace {

using gametest::consoleRow;
using gametest::consoleRows;
using gametest::padded;

enum class Kind { Item, Kitten };
// Something to put on the field before the frame. Items are numbered by their order in a case's
// list, and a kitten between them takes no number.
struct Thing {
    Kind kind;
    int x, y;
};

// One case of the table: the starting position, the keys that fire, and what a single call of
// process_input must leave behind. A bump, whether into an item or the kitten, leaves the robot
// where it was, so toX and toY then equal x and y.
struct Move {
    const char* name;
    int x, y;  // the robot's cell before
    uint32_t keys;
    std::vector<Thing> things;
    int toX, toY;  // the robot's cell after
    bool found;    // the kitten was found
    int item;      // the item whose description is shown, or -1
};

// googletest finds this by its name and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const Move& m, std::ostream* os) { *os << m.name; }

// An item's description: item i carries catalogue entry 10 + i.
const char* descriptionOf(int item) { return messages[10 + item]; }

// Builds the field a case describes by hand, without the random placement, and keeps copies of the
// grid and the message area from which the test tells what process_input wrote.
class GameInput : public ::testing::TestWithParam<Move> {
protected:
    void SetUp() override {
        gametest::startInProcess();
        const Move& m = GetParam();
        // In the grid -1 is an empty cell, 0 the robot, 1 the kitten and 2 + i item i. The records
        // and the grid must agree, so whatever gets a record on the field below also gets its
        // code.
        for (auto& column : screen)
            for (s32& cell : column) cell = -1;
        for (auto& item : bogus) item = object{-1, -1, 0, ' ', 0};  // off the field, not drawn
        robot = object{m.x, m.y, 15, '#', 0};
        screen[m.x][m.y] = 0;
        // Off the field unless the case lists a kitten.
        kitten = object{-1, -1, 0, ' ', 0};
        int items = 0;
        for (const Thing& t : m.things) {
            if (t.kind == Kind::Kitten) {
                kitten = object{t.x, t.y, 4, 'K', 0};
                screen[t.x][t.y] = 1;
            } else {
                bogus[items] = object{t.x, t.y, 3, '%', 0};
                // Must stay in step with descriptionOf, which the test uses to look up the
                // expected text.
                bogus_messages[items] = 10 + items;
                screen[t.x][t.y] = 2 + items;
                ++items;
            }
        }
        // At 34 characters this is too long for one line, so it wraps before "frame." and fills
        // console rows 1 and 2.
        showMessage("The message line before the frame.");
        draw_gamescreen();
        // The message line does not reach row 15, so the marker disappears only when the console
        // is cleared. That is how the test recognises a clear.
        iprintf("\x1b[15;00Hmarker on row 15");
        // Taken last, after the set-up's own writes, so that a later difference comes from the
        // frame under test.
        std::memcpy(gridBefore, screen, sizeof screen);
        std::memcpy(areaBefore, screenMessage, sizeof screenMessage);
    }

    // The copies above use the sizes of the game's arrays, so these two must keep the same
    // dimensions as screen and screenMessage.
    s32 gridBefore[FIELD_WIDTH][FIELD_HEIGHT];
    char areaBefore[5][64];
};

TEST_P(GameInput, OneFrame) {
    const Move& m = GetParam();
    gametest::sampleNewPress(m.keys);
    // Read after the key sample and right before the call, so that only what process_input prints
    // can make a difference.
    const std::vector<std::string> consoleBefore = consoleRows();
    process_input();

    EXPECT_EQ(robot.x, m.toX);
    EXPECT_EQ(robot.y, m.toY);
    EXPECT_EQ(kittenFound, m.found ? 1 : 0);
    // process_input moves the robot's record only. Even after a step the grid still has code 0 in
    // the old cell; moving the code is left to the main loop.
    EXPECT_EQ(std::memcmp(gridBefore, screen, sizeof screen), 0) << "the grid was written";
    if (m.item < 0) {
        EXPECT_EQ(consoleRows(), consoleBefore) << "something was printed";
        EXPECT_EQ(std::memcmp(areaBefore, screenMessage, sizeof screenMessage), 0);
    } else {
        EXPECT_EQ(consoleRow(15), padded("")) << "the console was not cleared";
        // Wrapping puts a newline in the place of a space and adds no cell, so the wrapped text is
        // as long as the description and reads the same once newlines are spaces again.
        std::string area(&screenMessage[0][0], std::strlen(descriptionOf(m.item)));
        for (char& c : area)
            if (c == '\n') c = ' ';
        EXPECT_EQ(area, descriptionOf(m.item));
    }

    // The frame as the player sees it: the robot on its cell, the message line on the console.
    draw_gamescreen();
    // The upper screen is read only after the flip that presents the drawn frame.
    pgScreenFlipV();
    const auto& upper = nds::Device::get().upper();
    // Field row 0 is drawn on text row 1, so a robot on field row 22 stands on text row 23, the
    // last one.
    const gametest::Cell cell = gametest::cellAt(upper, m.toX, m.toY + 1);
    EXPECT_EQ(cell.ch, '#');
    EXPECT_EQ(cell.color, 0x7FFF);
    // The first console line is the area up to its first newline. Without one in these 32 cells,
    // find gives npos and substr keeps them all.
    const std::string area(&screenMessage[0][0], 32);
    EXPECT_EQ(consoleRow(1), padded(area.substr(0, area.find('\n'))));
    if (m.item < 0) {
        EXPECT_EQ(consoleRow(1), padded("The message line before the"));
    }
}

// The four letter buttons mirror the direction keys: X is up, B down, Y left and A right.
constexpr uint32_t kUp = KEY_UP, kDown = KEY_DOWN, kLeft = KEY_LEFT, kRight = KEY_RIGHT;
constexpr uint32_t kX = KEY_X, kB = KEY_B, kY = KEY_Y, kA = KEY_A;
Thing itemAt(int x, int y) { return {Kind::Item, x, y}; }
Thing kittenAt(int x, int y) { return {Kind::Kitten, x, y}; }

// Opposite keys cancel on their own axis: up, down and right together from (10,10) lead to
// (11,10). Two keys for the same direction still make one step. Both axes then form a single
// target cell, and a target off the field drops the whole step: up and right from (10,0) aim at
// (11,-1), so the robot does not slide to (11,0). Only the target cell counts for a bump, which is
// why a diagonal passes between two items that touch at their corners.
INSTANTIATE_TEST_SUITE_P(
    Moves, GameInput,
    ::testing::Values(
        Move{"NoKey", 10, 10, 0, {}, 10, 10, false, -1},
        Move{"Up", 10, 10, kUp, {}, 10, 9, false, -1},
        Move{"Down", 10, 10, kDown, {}, 10, 11, false, -1},
        Move{"Left", 10, 10, kLeft, {}, 9, 10, false, -1},
        Move{"Right", 10, 10, kRight, {}, 11, 10, false, -1},
        Move{"X", 10, 10, kX, {}, 10, 9, false, -1}, Move{"B", 10, 10, kB, {}, 10, 11, false, -1},
        Move{"Y", 10, 10, kY, {}, 9, 10, false, -1}, Move{"A", 10, 10, kA, {}, 11, 10, false, -1},
        Move{"UpAtRow0", 10, 0, kUp, {}, 10, 0, false, -1},
        Move{"XAtRow0", 10, 0, kX, {}, 10, 0, false, -1},
        Move{"DownAtRow22", 10, 22, kDown, {}, 10, 22, false, -1},
        Move{"BAtRow22", 10, 22, kB, {}, 10, 22, false, -1},
        Move{"LeftAtColumn0", 0, 10, kLeft, {}, 0, 10, false, -1},
        Move{"YAtColumn0", 0, 10, kY, {}, 0, 10, false, -1},
        Move{"RightAtColumn31", 31, 10, kRight, {}, 31, 10, false, -1},
        Move{"AAtColumn31", 31, 10, kA, {}, 31, 10, false, -1},
        Move{"OntoColumn31", 30, 10, kRight, {}, 31, 10, false, -1},
        Move{"OntoRow22", 10, 21, kDown, {}, 10, 22, false, -1},
        Move{"UpRightOnRow0", 10, 0, kUp | kRight, {}, 10, 0, false, -1},
        Move{"DownLeftAtColumn0", 0, 10, kDown | kLeft, {}, 0, 10, false, -1},
        Move{"BAInTheCorner", 31, 22, kB | kA, {}, 31, 22, false, -1},
        Move{"UpDown", 10, 10, kUp | kDown, {}, 10, 10, false, -1},
        Move{"UpB", 10, 10, kUp | kB, {}, 10, 10, false, -1},
        Move{"XDown", 10, 10, kX | kDown, {}, 10, 10, false, -1},
        Move{"XB", 10, 10, kX | kB, {}, 10, 10, false, -1},
        Move{"LeftRight", 10, 10, kLeft | kRight, {}, 10, 10, false, -1},
        Move{"YA", 10, 10, kY | kA, {}, 10, 10, false, -1},
        Move{"UpDownRight", 10, 10, kUp | kDown | kRight, {}, 11, 10, false, -1},
        Move{"UpX", 10, 10, kUp | kX, {}, 10, 9, false, -1},
        Move{"RightA", 10, 10, kRight | kA, {}, 11, 10, false, -1},
        Move{"UpRight", 10, 10, kUp | kRight, {}, 11, 9, false, -1},
        Move{"XA", 10, 10, kX | kA, {}, 11, 9, false, -1},
        Move{"DownLeft", 10, 10, kDown | kLeft, {}, 9, 11, false, -1},
        Move{"BY", 10, 10, kB | kY, {}, 9, 11, false, -1},
        Move{"UpLeft", 10, 10, kUp | kLeft, {}, 9, 9, false, -1},
        Move{"DownRight", 10, 10, kDown | kRight, {}, 11, 11, false, -1},
        Move{"OtherButtons", 10, 10, KEY_START | KEY_SELECT | KEY_L | KEY_R, {}, 10, 10, false, -1},
        Move{"BetweenItemsTouchingAtCorners",
             10,
             10,
             kUp | kRight,
             {itemAt(11, 10), itemAt(10, 9)},
             11,
             9,
             false,
             -1},
        Move{"BumpItem", 10, 10, kRight, {itemAt(11, 10)}, 10, 10, false, 0},
        Move{"BumpSecondItem", 10, 10, kY, {itemAt(11, 10), itemAt(9, 10)}, 10, 10, false, 1},
        Move{"BumpItemWithCancelledVertical",
             10,
             10,
             kUp | kB | kA,
             {itemAt(11, 10)},
             10,
             10,
             false,
             0},
        Move{"DiagonalBumpItem", 10, 10, kX | kA, {itemAt(11, 9)}, 10, 10, false, 0},
        Move{"BumpKitten", 10, 10, kUp, {kittenAt(10, 9)}, 10, 10, true, -1},
        Move{"DiagonalBumpKitten", 10, 10, kB | kY, {kittenAt(9, 11)}, 10, 10, true, -1},
        Move{"KittenBeyondAnEdgeIsNotReached",
             31,
             0,
             kUp | kRight,
             {kittenAt(30, 0)},
             31,
             0,
             false,
             -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A held direction walks on with the key repeat of 5 and 5 samples; held against an item, the
// description is shown again at every repeat, the console cleared before.
TEST(GameInputRepeat, HeldDirectionRepeatsEveryFiveSamples) {
    gametest::startInProcess();
    for (auto& column : screen)
        for (s32& cell : column) cell = -1;
    for (auto& it : bogus) it = object{-1, -1, 0, ' ', 0};
    robot = object{0, 5, 15, '#', 0};
    kitten = object{-1, -1, 0, ' ', 0};
    bogus[0] = object{3, 5, 2, '&', 0};
    bogus_messages[0] = 1;
    // Code 2 is item 0, three columns to the right of the robot, which leaves two free cells to
    // walk over.
    screen[3][5] = 2;

    auto& device = nds::Device::get();
    // A sample without keys comes first, so that the right key counts as newly pressed at sample
    // 1.
    device.runFrame(0);
    scanKeys();
    std::vector<int> columns;
    std::vector<bool> cleared;
    for (int sample = 1; sample <= 22; ++sample) {
        // Printed again before each sample, so that every clear is seen on its own and not just
        // the first.
        iprintf("\x1b[15;00Hmarker");
        device.runFrame(KEY_RIGHT);
        scanKeys();
        process_input();
        columns.push_back(robot.x);
        cleared.push_back(consoleRow(15) == padded(""));
    }
    // Pressed at sample 1, the key fires again at samples 5, 10, 15 and 20.
    std::vector<int> expectedColumns(22, 2);
    // The press at sample 1 moves the robot from column 0 to 1 and the repeat at sample 5 to
    // column 2. Column 3 holds the item, so later repeats bump and the column stays 2.
    for (int s = 1; s <= 4; ++s) expectedColumns[s - 1] = 1;
    EXPECT_EQ(columns, expectedColumns);
    std::vector<bool> expectedCleared(22, false);
    for (int s : {10, 15, 20}) expectedCleared[s - 1] = true;  // bumps into the item
    EXPECT_EQ(cleared, expectedCleared);
    EXPECT_EQ(std::string(&screenMessage[0][0], 18), "Just a pincushion.");
}

// A description that follows a longer one leaves nothing of it on the console: the rest of a
// row after a line's newline stays blank.
TEST(GameInputBump, ANewDescriptionLeavesNothingOfTheLastOne) {
    gametest::startInProcess();
    // Finds an entry by its text, so the test does not depend on the order of the catalogue.
    auto indexOf = [](const std::string& text) {
        for (int m = 0; m < MESSAGE_COUNT; ++m)
            if (text == messages[m]) return m;
        // The fatal ASSERT macros need a function that returns void, so this records the failure
        // and goes on with entry 0.
        ADD_FAILURE() << "not in the catalogue: " << text;
        return 0;
    };
    for (auto& column : screen)
        for (s32& cell : column) cell = -1;
    for (auto& it : bogus) it = object{-1, -1, 0, ' ', 0};
    robot = object{5, 5, 15, '#', 0};
    kitten = object{-1, -1, 0, ' ', 0};
    screen[5][5] = 0;
    bogus[0] = object{6, 5, 2, '&', 0};
    bogus_messages[0] = indexOf("A geyser sprays water high into the air.");
    screen[6][5] = 2;
    bogus[1] = object{4, 5, 3, '%', 0};
    bogus_messages[1] = indexOf("A patch of mushrooms grows here.");
    screen[4][5] = 3;

    // The first bump shows the longer description, the second the shorter one. Neither moves the
    // robot, so both items stay next to it.
    for (uint32_t keys : {KEY_RIGHT, KEY_LEFT}) {
        gametest::sampleNewPress(keys);
        process_input();
        // Draws after each bump, so that the first description is really on the console when the
        // second one replaces it.
        draw_gamescreen();
    }
    // The earlier row was "A geyser sprays water high into", 31 characters against 26 here.
    // Without the clear, the newline after "grows" would leave " into" standing behind it.
    EXPECT_EQ(consoleRow(1), padded("A patch of mushrooms grows"));
    EXPECT_EQ(consoleRow(2), padded("here."));
    EXPECT_EQ(consoleRow(3), padded(""));
}

}  // namespace
