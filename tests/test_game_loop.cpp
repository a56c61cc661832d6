// The main loop's bookkeeping of the grid: the robot's code follows the robot, and a frame in
// which nothing moves writes nothing; the first round is placed from the clock.
#include <gtest/gtest.h>

#include <cstring>

#include "test_game_support.h"

namespace {

using Grid = s32[FIELD_WIDTH][FIELD_HEIGHT];

// The placement's grid with the robot's code moved to the robot's cell.
void expectGridFollowsRobot(const Grid& placed, int startX, int startY) {
    for (int x = 0; x < FIELD_WIDTH; ++x)
        for (int y = 0; y < FIELD_HEIGHT; ++y) {
            s32 expected = placed[x][y];
            if (x == startX && y == startY) expected = -1;
            if (x == robot.x && y == robot.y) expected = 0;
            ASSERT_EQ(screen[x][y], expected) << x << "," << y;
        }
}

struct Step {
    uint32_t key;
    int dx, dy;
};
constexpr Step kSteps[] = {{KEY_RIGHT, 1, 0}, {KEY_LEFT, -1, 0}, {KEY_DOWN, 0, 1}, {KEY_UP, 0, -1}};

bool freeCell(int x, int y) {
    return x >= 0 && x < FIELD_WIDTH && y >= 0 && y < FIELD_HEIGHT && screen[x][y] == -1;
}

TEST(GameLoop, RobotCodeFollowsTheRobotAndNothingElseIsWritten) {
    gametest::bootToFirstRound({12, 34, 56});
    gametest::Lcg replayed((12 << 16) | (34 << 8) | 56);
    gametest::expectGameHolds(gametest::replayPlacement(replayed));

    Grid placed;
    std::memcpy(placed, screen, sizeof placed);
    const int startX = robot.x, startY = robot.y;
    auto& device = nds::Device::get();
    // Frames without a key: the grid stays exactly as placed.
    for (int i = 0; i < 20; ++i) {
        device.runFrame(0);
        ASSERT_EQ(std::memcmp(placed, screen, sizeof placed), 0) << "refresh " << i;
    }

    const Step* step = nullptr;
    for (const Step& s : kSteps)
        if (!step && freeCell(startX + s.dx, startY + s.dy) &&
            freeCell(startX + 2 * s.dx, startY + 2 * s.dy))
            step = &s;
    ASSERT_NE(step, nullptr);
    const Step& back = kSteps[(step - kSteps) ^ 1];

    // Two steps away, checking the grid after every refresh, then two steps back.
    for (const Step* s : {step, step, &back, &back}) {
        const int x = robot.x, y = robot.y;
        gametest::runUntil(
            s->key, [&] { return robot.x != x || robot.y != y; }, 8);
        EXPECT_EQ(robot.x, x + s->dx);
        EXPECT_EQ(robot.y, y + s->dy);
        expectGridFollowsRobot(placed, startX, startY);
        EXPECT_EQ(screen[x][y], -1) << "the old cell";
        for (int i = 0; i < 4; ++i) {
            device.runFrame(0);
            expectGridFollowsRobot(placed, startX, startY);
        }
    }
    EXPECT_EQ(robot.x, startX);
    EXPECT_EQ(robot.y, startY);
    EXPECT_EQ(std::memcmp(placed, screen, sizeof placed), 0);
}

}  // namespace
