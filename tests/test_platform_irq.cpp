// The interrupt set-up and the wait for the vertical-blank interrupt, on the device clock.
#include <gtest/gtest.h>

#include <ostream>

#include "device.h"
#include "nds.h"

namespace {

constexpr uint64_t kLine = regs::kCyclesPerLine;
constexpr uint64_t kFrame = regs::kCyclesPerFrame;

TEST(Irq, InitTurnsAllSourcesOffAcknowledgedWithTheMasterEnableOn) {
    nds::Device::get().reset();
    // Both registers start out opposite to what is expected, so the checks pass only if irqInit
    // writes them.
    REG_IE = 0xFFFFFFFF;
    REG_IME = 0;
    irqInit();
    EXPECT_EQ(REG_IE, 0u);
    EXPECT_EQ(REG_IF, 0u);
    EXPECT_EQ(REG_IME, 1);
}

TEST(Irq, EnablingTheVerticalBlankTurnsOnItsRequest) {
    nds::Device::get().reset();
    irqInit();
    irqEnable(IRQ_VBLANK);
    EXPECT_EQ(REG_IE, IRQ_VBLANK);
    EXPECT_NE(REG_DISPSTAT & regs::DISPSTAT_VBLANK_IRQ, 0);
}

// enteredAt is in cycles since the reset; frameOfReturn counts frames from 0.
struct WaitCase {
    const char* name;
    uint64_t enteredAt;
    uint64_t frameOfReturn;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

const WaitCase kWaits[] = {
    {"FromLine0", 0, 0},
    {"FromLine191", 191 * kLine + 5, 0},
    {"FromInsideTheVerticalBlank", 192 * kLine + 5, 1},
    {"FromTheLastLine", 262 * kLine, 1},
};

class VBlankWait : public testing::TestWithParam<WaitCase> {};

TEST_P(VBlankWait, HaltsUntilTheNextVerticalBlankBegins) {
    auto& device = nds::Device::get();
    device.reset();
    irqInit();
    irqEnable(IRQ_VBLANK);
    hw::spend(uint32_t(GetParam().enteredAt));
    swiWaitForVBlank();
    EXPECT_EQ(device.line(), 192u);
    // Whole-number division turns the cycle count into a frame number, which tells a wait that
    // returned at once from one that ran on to the next blank.
    EXPECT_EQ(device.cycles() / kFrame, GetParam().frameOfReturn);
    EXPECT_EQ(REG_IF & IRQ_VBLANK, 0u);  // acknowledged by the dispatcher
}

INSTANTIATE_TEST_SUITE_P(Irq, VBlankWait, testing::ValuesIn(kWaits));

}  // namespace
