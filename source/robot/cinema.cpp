// The found-kitten sequence: the walk, the still page, the picture on the sub engine until
// START, and the console given back.
#include "ICON0_img_bin.h"
#include "ICON0_pal_bin.h"
#include "pg.h"
#include "robot.h"

namespace {
constexpr u32 kWhite = 0xFFFF;
constexpr s32 kFigureRow = 13;  // drawn at text row 14
// The two columns always add up to this: the kitten starts beyond the field's right edge.
constexpr s32 kMeetingSum = 58;
constexpr int kExtraWaits = 5;  // each walk frame stays up for six vertical blanks
}  // namespace

const char kFoundKitten[] = "You found kitten!";

void foundCinema() {
    showMessage(" ");
    iprintf("\x1b[01;00H%s", &screenMessage[0][0]);

    robot.y = kFigureRow;
    kitten.y = kFigureRow;
    for (s32 c = 1; c < 29; c += 2) {
        pgFillvram(0);
        kitten.x = kMeetingSum - c;
        robot.x = c;
        draw_robot();
        draw_kitten();
        pgScreenFlipV();
        for (int i = 0; i < kExtraWaits; ++i) pgWaitV();
    }

    pgFillvram(0);
    draw_robot();
    draw_kitten();
    drawBigHeart(12, 4);
    pgPrint(4, 2, kWhite, kFoundKitten);
    pgPrint(4, 10, kWhite, "Way to go, robot!");
    pgPrint(3, 12, kWhite, "Press Start to continue");
    pgScreenFlipV();

    videoSetModeSub(0x00010405);
    vramSetBankC(VRAM_C_SUB_BG);
    REG_BG2CNT_SUB = 0x4080;
    dmaCopy(ICON0_img_bin, reinterpret_cast<void*>(regs::kSubBgVram), ICON0_img_bin_size);
    dmaCopy(ICON0_pal_bin, BG_PALETTE_SUB, ICON0_pal_bin_size);
    REG_BG2PA_SUB = 0x0100;
    REG_BG2PB_SUB = 0;
    REG_BG2PC_SUB = 0;
    REG_BG2PD_SUB = 0x0100;

    waitForX();

    videoSetModeSub(0x00010100);
    pgConsoleInit();
}
