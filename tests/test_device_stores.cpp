// Whether a screen changed over a frame, when the change comes from a store straight to the
// memory it shows: the program's pointer stores (here the test's own, at the device's addresses),
// the same bytes stored again, memory nothing shows, DMA, a page flip, a bank remap, and the
// console's map printed frame after frame. Each step must also leave the picture right.
#include <gtest/gtest.h>

#include "device.h"
#include "nds.h"

namespace {

u16* at(uintptr_t address) { return reinterpret_cast<u16*>(address); }

constexpr uintptr_t kPage0 = 0x06000000, kPage1 = 0x06020000;
constexpr uint16_t kBg3Page0 = 0x4084, kBg3Page1 = 0x4884;
constexpr uintptr_t kConsoleMap = 0x0620F800, kTiles = 0x06200000;
u16 dmaSource[8] = {0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F};

// The game's set-up: two 16-bit pages in banks A and B on the main engine (upper screen), the
// console's text background on the sub engine in bank C, tile 1 solid in palette entry 255;
// then a frame.
void setUpDisplays() {
    irqInit();
    irqEnable(IRQ_VBLANK);
    REG_POWCNT1 = 0x820F;
    vramSetMainBanks(VRAM_A_MAIN_BG, VRAM_B_MAIN_BG, VRAM_C_SUB_BG, VRAM_D_LCD);
    videoSetMode(0x10845);
    videoSetModeSub(0x10100);
    REG_BG3CNT = kBg3Page0;
    REG_BG3PA = 0x100;
    REG_BG3PD = 0x100;
    REG_BG0CNT_SUB = 0x1F00;
    BG_PALETTE_SUB[255] = 0x7FFF;
    for (int i = 0; i < 16; ++i) at(kTiles + 32)[i] = 0xFFFF;
    for (int i = 0; i < 32 * 24; ++i) at(kConsoleMap)[i] = 0xF000;
    swiWaitForVBlank();
}

// Boots `program` and runs its first two frames, asking about both screens: the start-up's wait
// for the companion's first heartbeat, then the set-up.
nds::Device& boot(void (*program)()) {
    auto& device = nds::Device::get();
    device.reset();
    device.boot(program);
    device.changed(nds::Panel::Upper);
    device.changed(nds::Panel::Lower);
    device.runFrame(0);
    device.runFrame(0);
    return device;
}

struct StoreStep {
    const char* what;
    void (*act)();
    bool upper, lower;
    int x, y;      // a pixel to check afterwards ...
    bool onUpper;  // ... on this screen
    uint16_t pixel;
};

const StoreStep kSteps[] = {
    {"a pixel of the shown page", [] { at(kPage0)[10 * 256 + 20] = 0x83E0; }, true, false, 20, 10,
     true, 0x03E0},
    {"the same bytes again", [] { at(kPage0)[10 * 256 + 20] = 0x83E0; }, false, false, 20, 10, true,
     0x03E0},
    {"the back page", [] { at(kPage1)[5] = 0xFC00; }, false, false, 5, 0, true, 0},
    {"the pages flipped", [] { REG_BG3CNT = kBg3Page1; }, true, false, 5, 0, true, 0x7C00},
    {"the page no longer shown", [] { at(kPage0)[7] = 0x801F; }, false, false, 7, 0, true, 0},
    {"DMA into the shown page", [] { dmaCopy(dmaSource, at(kPage1 + 2 * 256 * 100), 16); }, true,
     false, 3, 100, true, 0x001F},
    {"a console cell", [] { at(kConsoleMap)[0] = 0xF001; }, false, true, 0, 0, false, 0x7FFF},
    {"the next cell, a frame later", [] { at(kConsoleMap)[1] = 0xF001; }, false, true, 8, 0, false,
     0x7FFF},
    {"the same cells printed again", [] { at(kConsoleMap)[1] = 0xF001; }, false, false, 8, 0, false,
     0x7FFF},
    {"a cell cleared, a frame later", [] { at(kConsoleMap)[0] = 0xF000; }, false, true, 0, 0, false,
     0},
    {"the tile a cell shows", [] { at(kTiles + 32)[0] = 0; }, false, true, 8, 0, false, 0},
    {"a palette entry no one shows", [] { BG_PALETTE[9] = 0x1234; }, false, false, 8, 0, false, 0},
    {"banks A and B exchanged", [] { REG_VRAMCNT_A = 0x89, REG_VRAMCNT_B = 0x81; }, true, false, 20,
     10, true, 0x03E0},
};

// One step of the table in each frame.
void steps() {
    setUpDisplays();
    for (const StoreStep& step : kSteps) {
        step.act();
        swiWaitForVBlank();
    }
}

TEST(DeviceStores, EachScreenChangesExactlyWhenWhatItShowsIsStoredTo) {
    auto& device = boot(steps);
    for (const StoreStep& step : kSteps) {
        device.runFrame(0);
        EXPECT_EQ(device.changed(nds::Panel::Upper), step.upper) << step.what;
        EXPECT_EQ(device.changed(nds::Panel::Lower), step.lower) << step.what;
        const nds::Screen& s = step.onUpper ? device.upper() : device.lower();
        EXPECT_EQ(s[step.y * nds::kScreenWidth + step.x], step.pixel) << step.what;
    }
}

// A cell printed every frame, as the game prints its message line: each new character shows
// in the frame it was stored in, however long the printing goes on.
constexpr int kPrintedFrames = 12;
bool litIn(int frame) { return frame % 3 != 2; }  // lit, lit again (same bytes), cleared, ...

void printing() {
    setUpDisplays();
    for (int frame = 0; frame < kPrintedFrames; ++frame) {
        at(kConsoleMap)[0] = litIn(frame) ? 0xF001 : 0xF000;
        swiWaitForVBlank();
    }
}

TEST(DeviceStores, AMapPrintedEveryFrameShowsEachStore) {
    auto& device = boot(printing);
    for (int frame = 0; frame < kPrintedFrames; ++frame) {
        const bool lit = litIn(frame);
        device.runFrame(0);
        const bool expected = frame % 3 != 1;
        EXPECT_EQ(device.changed(nds::Panel::Lower), expected) << "frame " << frame;
        EXPECT_EQ(device.lower()[0], lit ? 0x7FFF : 0) << "frame " << frame;
    }
}

// The watch takes only the faults of the pages it protects: a store where no bank is mapped is
// still the program's fault, with the watch's pages protected around it.
TEST(DeviceStoresDeathTest, AStoreWhereNoBankIsMappedStillFaults) {
    auto& device = nds::Device::get();
    device.reset();
    REG_POWCNT1 = 0x820F;
    vramSetBankC(VRAM_C_SUB_BG);
    videoSetModeSub(0x10100);
    REG_BG0CNT_SUB = 0x1F00;
    device.lower();  // the console's map, tiles and palette now watched
    // Where memory cannot fault (the WebAssembly build), there is nothing to check.
    EXPECT_DEATH_IF_SUPPORTED(*at(0x06000000) = 0x7FFF, "");
    at(kConsoleMap)[0] = 0xF001;  // a watched page takes the store
    EXPECT_EQ(at(kConsoleMap)[0], 0xF001);
}

}  // namespace
