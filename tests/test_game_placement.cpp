// Placing a round: where the robot, the kitten and the 20 items go, what they look like, which
// descriptions the items carry, and the exact draws of the random generator that decide it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "test_game_support.h"

namespace {

using gametest::Layout;
using gametest::Lcg;

// Seeds used below: the clock seeds of midnight and of 12:34:56, and runs of small seeds.
std::vector<uint32_t> someSeeds() {
    std::vector<uint32_t> seeds = {0, 0x0C2238, 0x173B3B, 1103, 0xFFFFFFFF};
    for (uint32_t s = 1; s < 400; ++s) seeds.push_back(s);
    return seeds;
}

void place(uint32_t seed) {
    srand(seed);
    objectsInit();
}

// The first `n` results of the generator for `seed`.
std::vector<int> firstDraws(uint32_t seed, int n) {
    Lcg rng(seed);
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(rng.next());
    return v;
}

// The index in the replay's log of the first draw named `what`.
size_t firstDrawNamed(const Layout& layout, const std::string& what) {
    for (size_t i = 0; i < layout.draws.size(); ++i)
        if (layout.draws[i].what == what) return i;
    ADD_FAILURE() << "no draw named " << what;
    return 0;
}

// The generator's next result after the placement equals the replay's next one: the placement
// made exactly as many draws as the replay.
void expectDrawCountMatches(Lcg& replayed) {
    EXPECT_EQ(rand(), replayed.next()) << "after " << replayed.calls() - 1 << " draws";
}

class GamePlacement : public ::testing::Test {
protected:
    void SetUp() override { gametest::startInProcess(); }
};

TEST_F(GamePlacement, GridHoldsEveryThingOnceAndAgreesWithTheRecords) {
    for (uint32_t seed : someSeeds()) {
        SCOPED_TRACE(seed);
        place(seed);
        int count[22] = {};
        int empties = 0;
        for (int x = 0; x < FIELD_WIDTH; ++x)
            for (int y = 0; y < FIELD_HEIGHT; ++y) {
                const s32 code = screen[x][y];
                ASSERT_GE(code, -1);
                ASSERT_LE(code, 21);
                if (code == -1)
                    ++empties;
                else
                    ++count[code];
            }
        EXPECT_EQ(empties, 714);
        for (int code = 0; code < 22; ++code) EXPECT_EQ(count[code], 1) << "code " << code;
        EXPECT_EQ(screen[robot.x][robot.y], 0);
        EXPECT_EQ(screen[kitten.x][kitten.y], 1);
        for (int i = 0; i < BOGUS_COUNT; ++i) EXPECT_EQ(screen[bogus[i].x][bogus[i].y], 2 + i);
    }
}

TEST_F(GamePlacement, EveryDrawMatchesAnIndependentReplay) {
    for (uint32_t seed : someSeeds()) {
        SCOPED_TRACE(seed);
        place(seed);
        Lcg replayed(seed);
        const Layout layout = gametest::replayPlacement(replayed);
        gametest::expectGameHolds(layout);
        expectDrawCountMatches(replayed);
    }
}

TEST_F(GamePlacement, ARoundWithoutRetriesTakes106Draws) {
    Lcg replayed(21);
    EXPECT_EQ(gametest::replayPlacement(replayed).draws.size(), 106u);
    place(21);
    EXPECT_EQ(rand(), replayed.next());
}

// Seed 1103: the kitten's first cell is the robot's, so draws 3 and 4 are repeated in place
// (draws 5 and 6) before the character (draw 7) and the colour (draw 8).
TEST_F(GamePlacement, KittenCellTakenByTheRobotIsDrawnAgainFirst) {
    const std::vector<int> d = firstDraws(1103, 8);
    ASSERT_EQ(d[2] % 32, d[0] % 32);
    ASSERT_EQ(d[3] % 23, d[1] % 23);
    ASSERT_NE(33 + d[6] % 63, '#');
    place(1103);
    EXPECT_EQ(robot.x, d[0] % 32);
    EXPECT_EQ(robot.y, d[1] % 23);
    EXPECT_EQ(kitten.x, d[4] % 32);
    EXPECT_EQ(kitten.y, d[5] % 23);
    EXPECT_EQ(kitten.character, 33 + d[6] % 63);
    EXPECT_EQ(kitten.color, 1 + d[7] % 15);
    Lcg replayed(1103);
    EXPECT_EQ(gametest::replayPlacement(replayed).draws.size(), 111u);
    expectDrawCountMatches(replayed);
}

// Seed 52: the kitten's first character draw gives '#', so one more character draw follows.
TEST_F(GamePlacement, KittenCharacterHashIsDrawnAgain) {
    const std::vector<int> d = firstDraws(52, 7);
    ASSERT_FALSE(d[2] % 32 == d[0] % 32 && d[3] % 23 == d[1] % 23);
    ASSERT_EQ(33 + d[4] % 63, '#');
    place(52);
    EXPECT_EQ(kitten.x, d[2] % 32);
    EXPECT_EQ(kitten.y, d[3] % 23);
    EXPECT_EQ(kitten.character, 33 + d[5] % 63);
    EXPECT_EQ(kitten.color, 1 + d[6] % 15);
    Lcg replayed(52);
    gametest::replayPlacement(replayed);
    expectDrawCountMatches(replayed);
}

// Retries of an item's draws, found in the replay's log: the draw named `what` comes twice in
// a row (`span` draws apart), the first result being refused.
struct ItemRetry {
    const char* name;
    uint32_t seed;
    int item;
    const char* what;  // the first of the repeated draws
    int span;          // draws per attempt
};

void PrintTo(const ItemRetry& r, std::ostream* os) { *os << r.name; }

class GamePlacementItemRetry : public ::testing::TestWithParam<ItemRetry> {
protected:
    void SetUp() override { gametest::startInProcess(); }
};

TEST_P(GamePlacementItemRetry, RefusedDrawIsRepeatedInPlace) {
    const ItemRetry& p = GetParam();
    Lcg replayed(p.seed);
    const Layout layout = gametest::replayPlacement(replayed);
    const std::string who = "item " + std::to_string(p.item);
    const size_t first = firstDrawNamed(layout, who + " " + p.what);
    ASSERT_EQ(layout.draws[first + p.span].what, layout.draws[first].what);

    place(p.seed);
    const object& item = bogus[p.item];
    const auto& again = layout.draws;
    const std::string what = p.what;
    if (what == "cell x") {
        // The refused cell is held by something placed before, the second one is the item's.
        const s32 holder = screen[again[first].value][again[first + 1].value];
        EXPECT_GE(holder, 0);
        EXPECT_LT(holder, 2 + p.item);
        EXPECT_EQ(item.x, again[first + 2].value);
        EXPECT_EQ(item.y, again[first + 3].value);
        EXPECT_EQ(item.character, 33 + again[first + 4].value);
    } else if (what == "character") {
        EXPECT_EQ(33 + again[first].value, '#');
        EXPECT_EQ(item.character, 33 + again[first + 1].value);
        EXPECT_EQ(item.color, 1 + again[first + 2].value);
    } else {
        // The refused description belongs to an item placed before.
        bool heldBefore = false;
        for (int i = 0; i < p.item; ++i) heldBefore |= bogus_messages[i] == again[first].value;
        EXPECT_TRUE(heldBefore);
        EXPECT_EQ(bogus_messages[p.item], again[first + 1].value);
    }
    gametest::expectGameHolds(layout);
    expectDrawCountMatches(replayed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GamePlacementItemRetry,
                         ::testing::Values(ItemRetry{"CellHeldByAnotherItem", 4, 17, "cell x", 2},
                                           ItemRetry{"CharacterHash", 0, 16, "character", 1},
                                           ItemRetry{"DescriptionInUse", 1, 7, "description", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GamePlacement, CharactersAndColoursCoverTheirRangesOnly) {
    std::set<int> kittenChars, itemChars, colors;
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        place(seed);
        ASSERT_EQ(robot.character, '#');
        ASSERT_EQ(robot.color, 15);
        kittenChars.insert(kitten.character);
        colors.insert(kitten.color);
        for (int i = 0; i < BOGUS_COUNT; ++i) {
            itemChars.insert(bogus[i].character);
            colors.insert(bogus[i].color);
        }
    }
    std::set<int> kittenRange, itemRange, colorRange;
    for (int c = 33; c <= 96; ++c) {
        if (c == '#') continue;
        if (c != '`') kittenRange.insert(c);
        itemRange.insert(c);
    }
    for (int c = 1; c <= 15; ++c) colorRange.insert(c);
    EXPECT_EQ(kittenChars, kittenRange);  // never '#', never the grave accent
    EXPECT_EQ(itemChars, itemRange);
    EXPECT_EQ(colors, colorRange);  // never colour 0
}

TEST_F(GamePlacement, TwentyDistinctDescriptionsAndExactlyTwentyMarked) {
    for (uint32_t seed : someSeeds()) {
        SCOPED_TRACE(seed);
        // What a previous round might have left, and more.
        for (int i = 0; i < MESSAGE_COUNT; ++i) used_messages[i] = bogus_messages[i] = 1;
        place(seed);
        std::set<s32> given;
        for (int i = 0; i < BOGUS_COUNT; ++i) {
            ASSERT_GE(bogus_messages[i], 0);
            ASSERT_LT(bogus_messages[i], MESSAGE_COUNT);
            given.insert(bogus_messages[i]);
        }
        EXPECT_EQ(given.size(), 20u);
        std::set<s32> marked;
        for (int m = 0; m < MESSAGE_COUNT; ++m) {
            ASSERT_TRUE(used_messages[m] == 0 || used_messages[m] == 1);
            if (used_messages[m]) marked.insert(m);
        }
        EXPECT_EQ(marked, given);
        for (int i = BOGUS_COUNT; i < MESSAGE_COUNT; ++i) EXPECT_EQ(bogus_messages[i], 0) << i;
    }
}

TEST_F(GamePlacement, RecordsPastTheTwentiethEqualTheClearedRecord) {
    for (int i = 0; i < MESSAGE_COUNT; ++i) bogus[i] = object{5, 6, 7, 'z', 0};
    place(0x0C2238);
    EXPECT_EQ(empty.x, -1);
    EXPECT_EQ(empty.y, -1);
    EXPECT_EQ(empty.color, 0);
    EXPECT_EQ(empty.character, ' ');
    EXPECT_EQ(empty.moveProgress, 0);
    for (int i = BOGUS_COUNT; i < MESSAGE_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bogus[i].x, -1);
        EXPECT_EQ(bogus[i].y, -1);
        EXPECT_EQ(bogus[i].color, 0);
        EXPECT_EQ(bogus[i].character, ' ');
        EXPECT_EQ(bogus[i].moveProgress, 0);
    }
}

TEST_F(GamePlacement, FirstRoundBlanksThirtyTwoCellsOfRowsZeroAndOne) {
    place(0x0C2238);
    const char* cells = &screenMessage[0][0];
    for (int i = 0; i < 320; ++i) {
        const bool blanked = i < 32 || (i >= 64 && i < 96);
        EXPECT_EQ(cells[i], blanked ? ' ' : '\0') << "cell " << i;
    }
    EXPECT_EQ(std::strlen(cells), 32u);  // cell 32 is still zero
}

TEST_F(GamePlacement, LaterRoundWritesOnlyThoseCells) {
    char* cells = &screenMessage[0][0];
    std::memset(cells, 'x', 256);
    place(7);
    for (int i = 0; i < 320; ++i) {
        const bool blanked = i < 32 || (i >= 64 && i < 96);
        EXPECT_EQ(cells[i], blanked ? ' ' : i < 256 ? 'x' : '\0') << "cell " << i;
    }
}

}  // namespace
