// Power control across start-up: what the start-up code leaves for the program, what start-up
// leaves for the game, and which engine ends up on which screen.
#include <gtest/gtest.h>

#include "device.h"
#include "nds.h"
#include "pg.h"
#include "test_game_support.h"

namespace {

u16 powcntAtEntry;

TEST(Power, ProgramStartsWithBothScreensAndBothEnginesOnAndTheSwapBitSet) {
    auto& device = nds::Device::get();
    device.reset();
    device.boot([] { powcntAtEntry = REG_POWCNT1; });
    // The start-up waits for the companion's first heartbeat, 25 lines into the first vertical
    // blank: the program runs in the second frame.
    device.runFrame(0);
    EXPECT_FALSE(device.programEnded());
    device.runFrame(0);
    ASSERT_TRUE(device.programEnded());
    EXPECT_EQ(powcntAtEntry, 0x8203);
}

bool allWhite(const nds::Screen& s) {
    for (u16 c : s)
        if (c != 0x7FFF) return false;
    return true;
}

// At power-on both screens are lit and both engines are in display mode 0, whose screen is
// white; so is a screen in forced blank (DISPCNT bit 7).
TEST(Power, BeforeTheProgramSetsItsDisplayUpBothScreensAreWhite) {
    auto& device = nds::Device::get();
    device.reset();
    EXPECT_TRUE(allWhite(device.upper()));
    EXPECT_TRUE(allWhite(device.lower()));
    REG_DISPCNT = 0x10000;  // graphics display, no background: the backdrop
    BG_PALETTE[0] = 0x001F;
    EXPECT_FALSE(allWhite(device.lower()));
    REG_DISPCNT = 0x10080;
    EXPECT_TRUE(allWhite(device.lower()));
}

// Boots the whole game once in this process, as the cartridge would start.
TEST(Power, AfterStartUpBothEnginesArePoweredAndTheMainOneDrivesTheUpperScreen) {
    auto& device = gametest::powerOnAtLoad({});
    // Up to the title page, which is drawn by the second vertical blank.
    for (int i = 0; i < 3; ++i) device.runFrame(0);
    EXPECT_EQ(REG_POWCNT1, 0x820F);

    // Backdrops of their own, so each screen tells which engine made it.
    BG_PALETTE[0] = 0x001F;
    BG_PALETTE_SUB[0] = 0x7C00;
    const nds::Screen& upper = device.upper();
    for (int y = 0; y < nds::kScreenHeight; ++y) {
        for (int x = 0; x < nds::kScreenWidth; ++x) {
            const u16 page = frontBuffer[y * 256 + x];
            const u16 expected = (page & 0x8000) ? page & 0x7FFF : 0x001F;
            ASSERT_EQ(upper[y * nds::kScreenWidth + x], expected) << "(" << x << ", " << y << ")";
        }
    }
    // The lower screen shows the console: its backdrop and the text of the instructions.
    const nds::Screen& lower = device.lower();
    int backdrop = 0, text = 0;
    for (u16 p : lower) {
        backdrop += p == 0x7C00;
        text += p == 0x7FFF;
    }
    EXPECT_GT(text, 0);
    EXPECT_EQ(backdrop + text, int(lower.size()));
}

}  // namespace
