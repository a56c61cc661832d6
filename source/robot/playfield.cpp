// One frame of the game: the back page cleared and redrawn from the records, the message line
// printed on the console.
#include <cstdio>

#include "colortable.h"
#include "pg.h"
#include "robot.h"

namespace {
void drawObject(const object& o) {
    char out[2];
    sprintf(out, "%c", o.character);
    pgPrint(static_cast<u32>(o.x), static_cast<u32>(o.y + 1), colorTable[o.color], out);
}
}  // namespace

void gradientBox(int x0, int y0, int x1, int y1) {
    if (y1 <= y0) return;
    const int h = y1 - y0;
    const int dcolor = 32 / h;
    for (int k = 0; k < h; ++k) {
        const u32 blue = static_cast<u32>(31 - dcolor * (k / 2));
        pgPutLine(static_cast<u32>(x0), static_cast<u32>(y0 + k), static_cast<u32>(x1 - 1),
                  static_cast<u32>(y0 + k), blue * 1024 + 0x8000);
    }
}

void draw_robot() { drawObject(robot); }
void draw_kitten() { drawObject(kitten); }

void draw_bogusobjects() {
    for (int i = 0; i < BOGUS_COUNT; ++i) drawObject(bogus[i]);
}

void draw_gamescreen() {
    pgFillvram(0);
    gradientBox(0, 0, 256, 8);
    pgPrint(0, 0, 0xFFFF, "plinthwaveorchid for DS.");
    iprintf("\x1b[01;00H%s", &screenMessage[0][0]);
    draw_robot();
    draw_kitten();
    draw_bogusobjects();
}
