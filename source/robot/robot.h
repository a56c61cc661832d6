#pragma once
// The game: its state, the placement of a round, input and movement, the message line, the
// playfield, the title page and the found-kitten sequence.
#include "nds.h"

constexpr int FIELD_WIDTH = 32;
constexpr int FIELD_HEIGHT = 23;
constexpr int BOGUS_COUNT = 20;
constexpr int MESSAGE_COUNT = 252;

// One thing on the field.
typedef struct tag_object {
    s32 x;
    s32 y;
    s32 color;  // index into colorTable
    char character;
    s32 moveProgress;  // part of the record as it is laid out; nothing reads or sets it, it stays 0
} object;

extern object robot, kitten, empty;
extern object bogus[MESSAGE_COUNT];
extern s32 bogus_messages[MESSAGE_COUNT];
extern s32 used_messages[MESSAGE_COUNT];
// The occupancy grid, screen[x][y]: -1 empty, 0 robot, 1 kitten, 2 + i item i.
extern s32 screen[FIELD_WIDTH][FIELD_HEIGHT];
extern s32 kittenFound;
// Things the robot has bumped into since the program started, the same one again included.
extern s32 thingsBumped;
// Rounds laid out since the program started: the first after the title page, then one after
// each found-kitten picture.
extern s32 roundsLaidOut;
// The main loop ends when it is non-zero; it is part of the game's state, but nothing sets it, so
// the game runs until the device is switched off.
extern s32 done;
// The message line: 5 rows of 64, used as one flat string; cells 0..255 hold the text.
extern char screenMessage[5][64];

// Start-up as gameMain does it before the title page: both screens and engines powered, the
// vertical-blank interrupt on, gameInit, the screens back the right way up, key repeat 5 and 5.
void startUp();
// Seeds the generator from the clock bytes and sets up the displays.
void gameInit();
// Places a new round.
void objectsInit();
// The per-frame game step.
void process_game();
void process_input();
// Rebuilds the message line from `message`, broken at word boundaries.
void showMessage(const char* message);

void draw_gamescreen();
void draw_robot();
void draw_kitten();
void draw_bogusobjects();
void gradientBox(int x0, int y0, int x1, int y1);

// The title page's words: the name and version at its top, the credits on rows 3 to 8 (the
// last is the web address), and the instructions the console shows, printed part by part and
// followed by the web address.
extern const char* const titleName;
extern const char* const titleVersion;
extern const char* const titleWebAddress;
extern const char* const titleCredits[6];
extern const char* const titleInstructions[6];

void instructions();
void waitForX();
void drawBigRobot(int x, int y);
void drawBigHeart(int x, int y);
void drawBigKitten(int x, int y);

void foundCinema();
// The found-kitten picture's first line.
extern const char kFoundKitten[];
