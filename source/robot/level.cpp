// Placing a round: every random draw is one rand() reduced modulo its range, in a fixed order,
// and a draw that must be repeated is repeated in place.
#include <cstdlib>

#include "robot.h"

namespace {
s32 drawBelow(s32 n) {
    hw::spend(cost::kRandomDraw);
    return rand() % n;
}
constexpr char kRobotChar = '#';
}  // namespace

void objectsInit() {
    empty.x = -1;
    empty.y = -1;
    empty.color = 0;
    empty.character = ' ';

    for (auto& column : screen)
        for (s32& cell : column) cell = -1;

    for (int i = 0; i < MESSAGE_COUNT; ++i) {
        used_messages[i] = 0;
        bogus_messages[i] = 0;
        bogus[i] = empty;
    }

    robot.x = drawBelow(FIELD_WIDTH);
    robot.y = drawBelow(FIELD_HEIGHT);
    robot.character = kRobotChar;
    robot.color = 15;
    screen[robot.x][robot.y] = 0;

    do {
        kitten.x = drawBelow(FIELD_WIDTH);
        kitten.y = drawBelow(FIELD_HEIGHT);
    } while (screen[kitten.x][kitten.y] != -1);
    s32 c;
    do {
        c = 33 + drawBelow(63);
    } while (c == kRobotChar);
    kitten.character = static_cast<char>(c);
    kitten.color = 1 + drawBelow(15);
    screen[kitten.x][kitten.y] = 1;

    for (int i = 0; i < BOGUS_COUNT; ++i) {
        object& item = bogus[i];
        do {
            item.x = drawBelow(FIELD_WIDTH);
            item.y = drawBelow(FIELD_HEIGHT);
        } while (screen[item.x][item.y] != -1);
        screen[item.x][item.y] = 2 + i;
        // One character wider than the kitten's range: a grave accent is never the kitten.
        do {
            c = 33 + drawBelow(64);
        } while (c == kRobotChar);
        item.character = static_cast<char>(c);
        item.color = 1 + drawBelow(15);
        s32 m;
        do {
            m = drawBelow(MESSAGE_COUNT);
        } while (used_messages[m] != 0);
        bogus_messages[i] = m;
        used_messages[m] = 1;
    }

    for (int c0 = 0; c0 < 32; ++c0) {
        screenMessage[0][c0] = ' ';
        screenMessage[1][c0] = ' ';
    }
}
