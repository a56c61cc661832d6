// Work the program charges takes effect at the line it reaches, not at the program's next
// register access: what the model does as a line starts (the vertical blank's interrupt, the
// companion's clock) happens inside the charge that crosses into it, as on the device.
#include <gtest/gtest.h>

#include "device.h"
#include "nds.h"

namespace {

constexpr uint64_t kLine = regs::kCyclesPerLine;

TEST(DeviceCharges, TheVerticalBlanksInterruptIsTakenInsideTheChargeThatReachesIt) {
    auto& device = nds::Device::get();
    device.reset();
    irqInit();
    irqEnable(IRQ_VBLANK);
    hw::spend(uint32_t(191 * kLine + 100 - device.cycles()));
    volatile uint32_t& flags = hw::biosIrqFlags();
    flags = 0;
    hw::spend(uint32_t(kLine));  // into line 192, with no register access after it
    EXPECT_EQ(flags & IRQ_VBLANK, uint32_t(IRQ_VBLANK));
    EXPECT_EQ(device.refreshes(), 1u);
    EXPECT_EQ(device.line(), 192u);
}

TEST(DeviceCharges, TheCompanionsClockIsPublishedInsideTheChargeThatReachesItsLine) {
    auto& device = nds::Device::get();
    device.reset();
    const uint32_t before = getIPC()->heartbeat;
    hw::spend(uint32_t(217 * kLine - 1));
    EXPECT_EQ(getIPC()->heartbeat, before) << "line 216 still";
    hw::spend(1);
    EXPECT_EQ(getIPC()->heartbeat, before + 1);
    EXPECT_EQ(device.cycles(), 217 * kLine);
}

// Scaled, a charge moves the clock by its scaled size, what is left over carried on, and the
// line it crosses into acts within it as unscaled.
TEST(DeviceCharges, AScaledChargeMovesTheClockByItsFactor) {
    auto& device = nds::Device::get();
    device.reset();
    struct Unscaled {
        ~Unscaled() { nds::Device::get().setCostScale(1000); }
    } unscaled;
    device.setCostScale(850);
    const uint64_t start = device.cycles();
    // Ten register accesses of 4 cycles, two registers in turn (one read again and again would
    // be a polling loop): 3.4 each.
    for (int i = 0; i < 5; ++i) {
        (void)static_cast<u16>(REG_VCOUNT);
        (void)static_cast<u16>(REG_KEYINPUT);
    }
    EXPECT_EQ(device.cycles() - start, 34u) << "thousandths carried from charge to charge";
    device.reset();
    device.setCostScale(1150);
    hw::spend(uint32_t(166 * kLine));  // 190.9 lines scaled
    EXPECT_EQ(device.line(), 190u);
    EXPECT_EQ(device.refreshes(), 0u);
    hw::spend(uint32_t(2 * kLine));  // into line 193
    EXPECT_EQ(device.refreshes(), 1u);
    EXPECT_EQ(device.line(), 193u);
    EXPECT_THROW(device.setCostScale(0), std::invalid_argument);
}

}  // namespace
