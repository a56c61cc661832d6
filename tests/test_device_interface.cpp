// The model as front ends drive it: read-only views of its memory, whether each screen changed
// over a frame, and the time of day set while it runs.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "device.h"
#include "nds.h"

namespace {

constexpr uint16_t kRed = 0x001F;

// Both screens lit and both engines on; bank C as the sub engine's background memory.
nds::Device& poweredDevice() {
    auto& device = nds::Device::get();
    device.reset();
    REG_POWCNT1 = regs::kPowcntAtMain;
    vramSetBankC(VRAM_C_SUB_BG);
    return device;
}

struct ViewCase {
    const char* name;
    uint32_t address, size;
    bool held;
};

const ViewCase kViews[] = {
    {"AllPalettes", regs::kPaletteBase, regs::kPaletteSize, true},
    {"PastThePalettes", regs::kPaletteBase + regs::kPaletteSize - 2, 4, false},
    {"CompanionArea", regs::kIpcBase, regs::kIpcSize, true},
    {"ConsoleMapInBankC", regs::kConsoleMap, 32 * 32 * 2, true},
    {"BankCToItsLastByte", regs::kSubBgVram, regs::kVramBankSize, true},
    {"MainWindowWithNoBank", regs::kMainBgVram, 2, false},
    {"Registers", regs::kIoBase, 4, false},
    {"NothingAtAll", regs::kPaletteBase, 0, false},
    {"WrapsAround", 0xFFFFFFF0u, 0x20, false},
};

class DeviceMemory : public testing::TestWithParam<ViewCase> {};

TEST_P(DeviceMemory, ViewsOnlyWhatTheModelHolds) {
    const ViewCase& c = GetParam();
    const nds::MemoryView view = poweredDevice().memory(c.address, c.size);
    EXPECT_EQ(!view.empty(), c.held);
    EXPECT_EQ(view.size(), c.held ? c.size : 0);
}

INSTANTIATE_TEST_SUITE_P(Device, DeviceMemory, testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's own memory is not device memory, although DMA may reach it.
TEST(DeviceMemory, DoesNotViewTheProgramsMemory) {
    static uint16_t programWord = 0;
    EXPECT_TRUE(poweredDevice().memory(hw::address(&programWord), 2).empty());
}

TEST(DeviceMemory, ReadsWhatTheProgramWroteAndNothingBeyond) {
    auto& device = poweredDevice();
    BG_PALETTE_SUB[255] = 0x7FFF;
    BG_PALETTE_SUB[254] = 0x1234;
    const nds::MemoryView sub = device.memory(regs::kPaletteBase + regs::kSubPaletteOffset, 512);
    EXPECT_EQ(sub.address(), regs::kPaletteBase + regs::kSubPaletteOffset);
    EXPECT_EQ(sub.at<uint16_t>(255), 0x7FFF);
    EXPECT_EQ(sub.at<uint32_t>(127), 0x7FFF1234u);
    EXPECT_EQ(sub.at<uint8_t>(509), 0x12);
    EXPECT_THROW(sub.at<uint16_t>(256), std::out_of_range);
    EXPECT_THROW(sub.at<uint32_t>(128), std::out_of_range);
    EXPECT_THROW(nds::MemoryView().at<uint8_t>(0), std::out_of_range);
}

// A program that takes one step in each frame; each screen must then report whether that
// frame changed it.
struct ChangeStep {
    const char* what;
    void (*act)();
    bool upper, lower;
};

const ChangeStep kSteps[] = {
    {"nothing drawn", [] {}, false, false},
    {"main backdrop red", [] { BG_PALETTE[0] = kRed; }, true, false},
    {"nothing drawn again", [] {}, false, false},
    {"sub backdrop red", [] { BG_PALETTE_SUB[0] = kRed; }, false, true},
    {"main backdrop changed and put back",
     [] {
         BG_PALETTE[0] = 0;
         BG_PALETTE[0] = kRed;
     },
     false, false},
    {"screens exchanged, both red", [] { lcdSwap(); }, false, false},
    // The main engine now drives the lower screen.
    {"main engine off", [] { REG_POWCNT1 &= u16(~0x0002); }, false, true},
    {"an unseen palette entry", [] { BG_PALETTE[7] = 0x7FFF; }, false, false},
    {"screens exchanged, one black", [] { lcdSwap(); }, true, true},
};

void stepping() {
    videoSetMode(0x10000);  // both engines showing their backgrounds: none, so the backdrop
    videoSetModeSub(0x10000);
    irqInit();
    irqEnable(IRQ_VBLANK);
    swiWaitForVBlank();
    for (const ChangeStep& step : kSteps) {
        step.act();
        swiWaitForVBlank();
    }
}

TEST(DeviceChanged, TellsPerScreenWhetherTheFrameChangedIt) {
    auto& device = nds::Device::get();
    device.reset();
    device.boot(stepping);
    // Asked first, it cannot know: a front end must present what it has not yet shown.
    EXPECT_TRUE(device.changed(nds::Panel::Upper));
    EXPECT_TRUE(device.changed(nds::Panel::Lower));
    // The start-up's wait for the companion's first heartbeat, then the set-up.
    device.runFrame(0);
    device.runFrame(0);
    for (const ChangeStep& step : kSteps) {
        device.runFrame(0);
        EXPECT_EQ(device.changed(nds::Panel::Upper), step.upper) << step.what;
        EXPECT_EQ(device.changed(nds::Panel::Lower), step.lower) << step.what;
        // Asking does not change the answer.
        EXPECT_EQ(device.changed(nds::Panel::Upper), step.upper) << step.what;
    }
    device.runFrame(0);
    EXPECT_TRUE(device.programEnded());
}

TEST(DeviceChanged, ForgetsWhatItSawOnReset) {
    auto& device = poweredDevice();
    device.changed(nds::Panel::Upper);
    device.runFrame(0);
    EXPECT_FALSE(device.changed(nds::Panel::Upper));
    device.reset();
    EXPECT_TRUE(device.changed(nds::Panel::Upper));
}

// The companion publishes the time set and, from then on, counts on from it.
TEST(DeviceTime, CountsOnFromTheTimeSet) {
    auto& device = nds::Device::get();
    device.reset({1, 2, 3});
    for (int i = 0; i < 90; ++i) device.runFrame(0);  // a second and a half
    device.setTime({23, 59, 58});
    device.runFrame(0);
    const auto clock = [&] {
        const nds::MemoryView rtc = device.memory(hw::address(&getIPC()->time.rtc.hours), 3);
        return std::array{rtc.at<uint8_t>(0), rtc.at<uint8_t>(1), rtc.at<uint8_t>(2)};
    };
    EXPECT_EQ(clock(), (std::array<uint8_t, 3>{23, 59, 58}));
    // 60 refreshes are 33.55 million bus cycles: a little over a second.
    for (int i = 0; i < 60; ++i) device.runFrame(0);
    EXPECT_EQ(clock(), (std::array<uint8_t, 3>{23, 59, 59}));
    for (int i = 0; i < 60; ++i) device.runFrame(0);
    EXPECT_EQ(clock(), (std::array<uint8_t, 3>{0, 0, 0}));
}

}  // namespace
