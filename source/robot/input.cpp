// Input and movement: the keys that fire in a frame make at most one step of the robot.
#include "messages.h"
#include "robot.h"

namespace {
constexpr u32 kUp = KEY_UP | KEY_X;
constexpr u32 kDown = KEY_DOWN | KEY_B;
constexpr u32 kLeft = KEY_LEFT | KEY_Y;
constexpr u32 kRight = KEY_RIGHT | KEY_A;
}  // namespace

static_assert(sizeof messages / sizeof messages[0] == MESSAGE_COUNT);

void process_game() { process_input(); }

void process_input() {
    s32 check_x = robot.x, check_y = robot.y;
    const u32 pad = keysDownRepeat();
    // Each direction counts once, opposite ones cancel, and two axes make a diagonal.
    if (pad & kUp) check_y -= 1;
    if (pad & kDown) check_y += 1;
    if (pad & kLeft) check_x -= 1;
    if (pad & kRight) check_x += 1;
    if (check_y < 0 || check_y >= FIELD_HEIGHT || check_x < 0 || check_x >= FIELD_WIDTH) return;

    const s32 idx = screen[check_x][check_y];
    if (idx == -1) {
        robot.x = check_x;
        robot.y = check_y;
    } else if (idx == 1) {
        kittenFound = 1;
    } else if (idx >= 2) {
        // The console is cleared once the message line holds the new description: showMessage
        // begins by redrawing the frame, which prints the previous description, and whatever of
        // it a shorter line does not cover would stay on the console after a clear made before.
        showMessage(messages[bogus_messages[idx - 2]]);
        iprintf("\x1b[2J");
        ++thingsBumped;
    }
}
