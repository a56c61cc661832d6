// The game's state, its start-up and its loops.
#include <cstdlib>
#include <cstring>

#include "game.h"
#include "pg.h"
#include "robot.h"

object robot, kitten, empty;
object bogus[MESSAGE_COUNT];
s32 bogus_messages[MESSAGE_COUNT];
s32 used_messages[MESSAGE_COUNT];
s32 screen[FIELD_WIDTH][FIELD_HEIGHT];
s32 kittenFound;
s32 thingsBumped;
s32 roundsLaidOut;
s32 done;
char screenMessage[5][64];

void gameStateAtLoad() {
    robot = kitten = empty = object{};
    std::memset(bogus, 0, sizeof bogus);
    std::memset(bogus_messages, 0, sizeof bogus_messages);
    std::memset(used_messages, 0, sizeof used_messages);
    std::memset(screen, 0, sizeof screen);
    std::memset(screenMessage, 0, sizeof screenMessage);
    kittenFound = thingsBumped = roundsLaidOut = done = 0;
}

void gameInit() {
    // The clock bytes as the companion publishes them; the seed changes once a second.
    const auto& rtc = getIPC()->time.rtc;
    const u32 hours = rtc.hours, minutes = rtc.minutes, seconds = rtc.seconds;
    srand((hours << 16) | (minutes << 8) | seconds);
    pgInit();
}

void startUp() {
    powerON(0x020F);
    irqInit();
    irqEnable(IRQ_VBLANK);
    gameInit();
    lcdSwap();
    keysSetRepeat(5, 5);
}

int gameMain() {
    startUp();
    instructions();

    while (!done) {
        objectsInit();
        ++roundsLaidOut;
        // The cell that holds the robot's code: the rules move the robot, this loop its code.
        s32 old_x = robot.x, old_y = robot.y;
        while (!kittenFound && !done) {
            scanKeys();
            process_game();
            if (robot.x != old_x || robot.y != old_y) {
                screen[old_x][old_y] = -1;
                old_x = robot.x;
                old_y = robot.y;
                screen[old_x][old_y] = 0;
            }
            draw_gamescreen();
            pgScreenFlipV();
            swiWaitForVBlank();
        }
        foundCinema();
        kittenFound = 0;
    }
    return 0;
}
