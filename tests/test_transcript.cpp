// The transcript: the descriptions the console shows, read back from its cells, each reported once
// when it appears, and never the title page's instructions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "messages.h"
#include "pg.h"
#include "robot.h"
#include "test_game_support.h"
#include "transcript.h"

namespace {

// Every description, printed on a clear console as the playfield drawing prints it, reads back
// whole: the rows broken at spaces and the rows the console wraps by itself are joined again.
TEST(Transcript, EveryDescriptionReadsBackFromTheConsole) {
    nds::Device::get().reset();
    pgInit();
    // Besides the catalogue, words too long for a row, which the console wraps by itself.
    const char* const kLongWords[] = {
        "Antidisestablishmentarianism-flavoured-bubblegum lies here.",
        "It's a sign: Thisisawordlongerthanthirtytwocharacters, really.",
    };
    std::vector<const char*> texts(std::begin(messages), std::end(messages));
    texts.insert(texts.end(), std::begin(kLongWords), std::end(kLongWords));
    for (const char* text : texts) {
        showMessage(text);
        iprintf("\x1b[2J");
        draw_gamescreen();
        EXPECT_EQ(host::consoleDescription(), text);
    }
}

TEST(Transcript, TheConsoleBeforeSetUpHoldsNone) {
    nds::Device::get().reset();
    EXPECT_EQ(host::consoleDescription(), "");
}

// Plays a round, tapping the D-pad so that the robot runs into things, and checks what the
// transcript reports after each tap against the thing in the cell the robot tried to enter.
class TranscriptPlay : public testing::Test {
protected:
    void SetUp() override { device = &gametest::powerOnAtLoad({12, 34, 56}); }

    // Runs `count` refreshes with `keys` held, collecting what the transcript reports.
    void run(uint32_t keys, int count) {
        for (int i = 0; i < count; ++i) {
            device->runFrame(keys);
            if (auto line = transcript.next()) reported.push_back(*line);
        }
    }

    nds::Device* device = nullptr;
    host::Transcript transcript;
    std::vector<std::string> reported;
};

TEST_F(TranscriptPlay, ReportsEachDescriptionOnceWhenItAppears) {
    run(0, 60);
    EXPECT_TRUE(reported.empty()) << "the title page's instructions: " << reported.front();
    run(KEY_START, 4);
    run(0, 8);
    ASSERT_TRUE(reported.empty());

    struct Step {
        uint32_t key;
        int dx, dy;
    };
    constexpr Step kSteps[] = {
        {KEY_RIGHT, 1, 0}, {KEY_DOWN, 0, 1}, {KEY_LEFT, -1, 0}, {KEY_UP, 0, -1}};
    std::string shown;
    int bumps = 0;
    // A spiral of growing legs (1, 1, 2, 2, 3, 3, ...) sweeps the field around the start.
    for (int leg = 0, tap = 0; leg < 40; ++leg, tap = 0) {
        const Step& s = kSteps[leg % 4];
        for (; tap < leg / 2 + 1; ++tap) {
            const int x = robot.x + s.dx, y = robot.y + s.dy;
            if (x < 0 || y < 0 || x >= FIELD_WIDTH || y >= FIELD_HEIGHT || screen[x][y] == 1)
                continue;
            const int code = screen[x][y];
            reported.clear();
            run(s.key, 2);  // one game frame: the game samples the keys once in two refreshes
            run(0, 6);
            if (code < 2) {
                EXPECT_TRUE(reported.empty())
                    << "a step onto an empty cell reported " << reported[0];
                continue;
            }
            ++bumps;
            const std::string description = messages[bogus_messages[code - 2]];
            if (description == shown) {
                EXPECT_TRUE(reported.empty()) << "the same description again: " << description;
            } else {
                ASSERT_EQ(reported.size(), 1u) << "after the bump into " << description;
                EXPECT_EQ(reported[0], description)
                    << "the console should show the description alone";
            }
            shown = description;
            run(0, 40);  // standing still: nothing more
            EXPECT_LE(reported.size(), 1u) << reported.back();
        }
    }
    EXPECT_GE(bumps, 5) << "the walk should run into things";
}

// The whole console on the title page reads back as the instructions, in the game's own words;
// once START lays out the field, only its message line (blank at first) is left of it.
TEST_F(TranscriptPlay, TheWholeConsoleHoldsTheTitlePageText) {
    run(0, 60);
    const std::string title = host::consoleText();
    EXPECT_EQ(title.rfind("In this game, you are robot (#).", 0), 0u) << title;
    EXPECT_NE(title.find("Press the start button to start."), std::string::npos) << title;
    // Rows read as the screen shows them: a full row and the row below it are two words.
    EXPECT_NE(title.find("The game ends when plinthwaveorchid."), std::string::npos) << title;
    EXPECT_EQ(title.find("  "), std::string::npos) << title;
    run(KEY_START, 4);
    run(0, 8);
    EXPECT_EQ(host::consoleText(), "");
}

// Every bump counts, the same thing again included; START on the title page lays out the first
// round.
TEST_F(TranscriptPlay, BumpsAndRoundsAreCounted) {
    run(0, 60);
    EXPECT_EQ(roundsLaidOut, 0) << "the title page";
    run(KEY_START, 4);
    run(0, 8);
    EXPECT_EQ(roundsLaidOut, 1);
    // Six steps up and to the right and one to the right put the robot beside a thing (the
    // walk of tests/data/find-kitten.keys); two more to the right bump into it twice.
    for (int i = 0; i < 6; ++i) {
        run(KEY_UP | KEY_RIGHT, 2);
        run(0, 6);
    }
    run(KEY_RIGHT, 2);
    run(0, 6);
    const s32 bumps = thingsBumped;
    for (int i = 0; i < 2; ++i) {
        run(KEY_RIGHT, 2);
        run(0, 6);
    }
    EXPECT_EQ(thingsBumped, bumps + 2);
}

}  // namespace
