// The drawing layer's display set-up, its two pages, the flip and the waits on the vertical
// counter, observed through the device registers, the device clock and the composed screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <type_traits>

#include "device.h"
#include "pg.h"

namespace {

u16* const kPage0 = reinterpret_cast<u16*>(0x06000000);
u16* const kPage1 = reinterpret_cast<u16*>(0x06020000);
constexpr uint64_t kLine = regs::kCyclesPerLine;
constexpr uint64_t kFrame = regs::kCyclesPerFrame;

// Moves the device clock forward to `cycle`, counted from reset, without a register access.
void runClockTo(uint64_t cycle) {
    const uint64_t now = nds::Device::get().cycles();
    ASSERT_LE(now, cycle);
    hw::spend(uint32_t(cycle - now));
}

// ---- Registers after pgInit -------------------------------------------------------------------

template <typename>
struct RegisterType;
template <typename T, uint32_t Addr>
struct RegisterType<IoReg<T, Addr>> {
    using type = T;
};

struct RegisterCase {
    const char* name;
    uint32_t (*read)();
    void (*write)(uint32_t);
    uint32_t expected;
};

template <const auto& R>
RegisterCase registerCase(const char* name, uint32_t expected) {
    using T = typename RegisterType<std::remove_cvref_t<decltype(R)>>::type;
    return {name, [] { return uint32_t(R); }, [](uint32_t v) { R = T(v); }, expected};
}
#define REGISTER_CASE(r, v) registerCase<r>(#r, v)

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

const RegisterCase kAfterInit[] = {
    REGISTER_CASE(REG_DISPCNT, 0x10845),
    REGISTER_CASE(REG_DISPCNT_SUB, 0x10100),
    REGISTER_CASE(REG_BG0CNT_SUB, 0x1F00),
    REGISTER_CASE(REG_BG3CNT, 0x4084),
    REGISTER_CASE(REG_BG3PA, 0x0100),
    REGISTER_CASE(REG_BG3PB, 0),
    REGISTER_CASE(REG_BG3PC, 0),
    REGISTER_CASE(REG_BG3PD, 0x0100),
    REGISTER_CASE(REG_BG3X, 0),
    REGISTER_CASE(REG_BG3Y, 0),
    // Enabled (bit 7); A and B main background at offsets 0 and 1, C sub background, D LCDC.
    REGISTER_CASE(REG_VRAMCNT_A, 0x81),
    REGISTER_CASE(REG_VRAMCNT_B, 0x89),
    REGISTER_CASE(REG_VRAMCNT_C, 0x84),
    REGISTER_CASE(REG_VRAMCNT_D, 0x80),
};

class PgInitRegisters : public testing::TestWithParam<RegisterCase> {};

// Every register starts from a value that is none of the expected ones, so each must be written.
TEST_P(PgInitRegisters, HoldTheirSetUpValue) {
    nds::Device::get().reset();
    const RegisterCase& c = GetParam();
    c.write(0x5A5A5A5A);
    pgInit();
    EXPECT_EQ(c.read(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(PgInit, PgInitRegisters, testing::ValuesIn(kAfterInit));

TEST(PgInit, SetsTheConsoleColourAndTogglesOnlyTheSwapBit) {
    nds::Device::get().reset();
    BG_PALETTE_SUB[255] = 0x1234;
    REG_POWCNT1 = 0x020F;
    pgInit();
    EXPECT_EQ(BG_PALETTE_SUB[255], 0x7FFF);
    EXPECT_EQ(REG_POWCNT1, 0x820F);
}

// Each bank holds a mark of its own where pgInit maps it; seen again through the LCDC area, where
// bank n lies at 0x06800000 + n x 128 KiB, the marks tell which bank was mapped where.
TEST(PgInit, MapsBankAAndBToTheTwoPagesCToSubBackgroundAndDToLcdc) {
    nds::Device::get().reset();
    pgInit();
    const uintptr_t where[4] = {0x06000000, 0x06020000, 0x06200000, 0x06860000};
    for (int bank = 0; bank < 4; ++bank)
        *reinterpret_cast<u16*>(where[bank] + 0x100) = u16(0xBA00 + bank);
    REG_VRAMCNT_A = 0x80;
    REG_VRAMCNT_B = 0x80;
    REG_VRAMCNT_C = 0x80;
    for (int bank = 0; bank < 4; ++bank)
        EXPECT_EQ(*reinterpret_cast<u16*>(0x06800000 + bank * 0x20000 + 0x100), 0xBA00 + bank)
            << "bank "
            << "ABCD"[bank];
}

TEST(PgInit, ClearsNoPageAndWaitsForNothing) {
    nds::Device::get().reset();
    REG_VRAMCNT_A = 0x81;
    REG_VRAMCNT_B = 0x89;
    for (int i = 0; i < 256 * 256; ++i) {
        kPage0[i] = u16(i);
        kPage1[i] = u16(~i);
    }
    pgInit();
    EXPECT_EQ(nds::Device::get().refreshes(), 0u);
    EXPECT_LT(nds::Device::get().line(), 192u);
    for (int i = 0; i < 256 * 256; ++i) {
        ASSERT_EQ(kPage0[i], u16(i)) << "page 0, pixel " << i;
        ASSERT_EQ(kPage1[i], u16(~i)) << "page 1, pixel " << i;
    }
}

// ---- The two pages and the flip -----------------------------------------------------------------

struct FlipCase {
    int flips;
    u16* front;
    u16* back;
    u16 bg3cnt;
    s32 frame;  // pg_showframe and pg_drawframe alike
};

void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.flips << " flips"; }

const FlipCase kFlips[] = {
    {0, kPage0, kPage1, 0x4084, 0},
    {1, kPage1, kPage0, 0x4884, 1},
    {2, kPage0, kPage1, 0x4084, 0},
    {3, kPage1, kPage0, 0x4884, 1},
};

class PgFlip : public testing::TestWithParam<FlipCase> {};

TEST_P(PgFlip, ExchangesThePagesAndShowsTheFrontOne) {
    nds::Device::get().reset();
    REG_POWCNT1 = 0x020F;  // pgInit's swap puts the main engine on the upper screen
    pgInit();
    // Each page in its own colour, so the upper screen tells which page background 3 shows.
    std::fill(kPage0, kPage0 + 256 * 256, u16(0x801F));
    std::fill(kPage1, kPage1 + 256 * 256, u16(0xFC00));
    const FlipCase& c = GetParam();
    for (int i = 0; i < c.flips; ++i) pgScreenFlip();

    EXPECT_EQ(frontBuffer, c.front);
    EXPECT_EQ(backBuffer, c.back);
    EXPECT_EQ(REG_BG3CNT, c.bg3cnt);
    EXPECT_EQ(pg_showframe, c.frame);
    EXPECT_EQ(pg_drawframe, c.frame);
    EXPECT_EQ(pg_screenmode, 0);
    const nds::Screen& upper = nds::Device::get().upper();
    const u16 shown = c.front[0] & 0x7FFF;
    EXPECT_EQ(std::count(upper.begin(), upper.end(), shown), long(upper.size()));
}

INSTANTIATE_TEST_SUITE_P(PgScreenFlip, PgFlip, testing::ValuesIn(kFlips));

struct AddressCase {
    u32 x, y;
    uintptr_t offset;  // bytes from the start of the back page
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

const AddressCase kAddresses[] = {
    {0, 0, 0},
    {1, 0, 2},
    {255, 0, 510},
    {0, 1, 512},
    {256, 0, 512},
    {255, 191, 98302},
    {0, 192, 98304},
    {255, 255, 131070},
    {300, 2, 2 * 812},
    {512, 0, 1024},
    {10, 20, 2 * (20 * 256 + 10)},
};

class PgVramAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(PgVramAddress, CountsBytesFromTheBackPageInBothPages) {
    nds::Device::get().reset();
    pgInit();
    const AddressCase& c = GetParam();
    for (uintptr_t page : {uintptr_t{0x06020000}, uintptr_t{0x06000000}}) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(backBuffer), page);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pgGetVramAddr(c.x, c.y)), page + c.offset)
            << "(" << c.x << ", " << c.y << ")";
        pgScreenFlip();
    }
}

INSTANTIATE_TEST_SUITE_P(PgGetVramAddr, PgVramAddress, testing::ValuesIn(kAddresses));

struct FrameCase {
    s32 mode, frame;
    s32 drawBefore;
    s32 show, draw;  // expected
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", frame " << c.frame << ", drawn before " << c.drawBefore;
}

// The indices are bookkeeping only: 42 stands for "whatever pg_drawframe held before".
const FrameCase kFrames[] = {
    {0, 0, 42, 0, 0}, {0, 3, 42, 1, 1},  {1, -1, 42, 1, 1}, {1, 0, 42, 0, 0}, {2, 7, 42, 1, 0},
    {2, 0, 42, 0, 1}, {5, 0, 42, 0, 42}, {5, 1, 1, 1, 1},   {3, 9, 0, 1, 0},  {-1, 0, 42, 0, 42},
};

class PgFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(PgFrame, SetsTheModeAndTheFrameIndices) {
    const FrameCase& c = GetParam();
    pg_drawframe = c.drawBefore;
    pg_showframe = 42;
    pgScreenFrame(c.mode, c.frame);
    EXPECT_EQ(pg_screenmode, c.mode);
    EXPECT_EQ(pg_showframe, c.show);
    EXPECT_EQ(pg_drawframe, c.draw);
}

INSTANTIATE_TEST_SUITE_P(PgScreenFrame, PgFrame, testing::ValuesIn(kFrames));

TEST(PgScreenFrame, TouchesNeitherRegistersNorPages) {
    nds::Device::get().reset();
    pgInit();
    pgScreenFrame(2, 1);
    EXPECT_EQ(frontBuffer, kPage0);
    EXPECT_EQ(backBuffer, kPage1);
    EXPECT_EQ(REG_BG3CNT, 0x4084);
}

// ---- Waits on the vertical counter -----------------------------------------------------------

struct WaitCase {
    const char* name;
    uint64_t enteredAt;  // device cycle at which the wait starts
    uint64_t frameOfReturn;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

const WaitCase kWaits[] = {
    {"AtTheStartOfLine192", 192 * kLine, 0}, {"LateInLine192", 193 * kLine - 10, 0},
    {"AtTheStartOfLine193", 193 * kLine, 1}, {"LateInLine193", 194 * kLine - 10, 1},
    {"InTheLastLine", 263 * kLine - 10, 1},  {"AtLine0", 0, 0},
    {"AtLine100", 100 * kLine + 7, 0},
};

class PgWait : public testing::TestWithParam<WaitCase> {};

TEST_P(PgWait, ReturnsAtTheStartOfTheNextLine193) {
    nds::Device::get().reset();
    const WaitCase& c = GetParam();
    runClockTo(c.enteredAt);
    pgWaitV();
    const auto& device = nds::Device::get();
    EXPECT_EQ(device.line(), 193u);
    EXPECT_EQ(device.cycles() / kFrame, c.frameOfReturn);
}

INSTANTIATE_TEST_SUITE_P(PgWaitV, PgWait, testing::ValuesIn(kWaits));

class PgWaitCount : public testing::TestWithParam<u32> {};

TEST_P(PgWaitCount, WaitsForOneVerticalBlankWhateverTheCount) {
    nds::Device::get().reset();
    runClockTo(10 * kLine);
    pgWaitVn(GetParam());
    const auto& device = nds::Device::get();
    EXPECT_EQ(device.refreshes(), 1u);
    EXPECT_EQ(device.line(), 193u);
    EXPECT_EQ(device.cycles() / kFrame, 0u);
}

INSTANTIATE_TEST_SUITE_P(PgWaitVn, PgWaitCount, testing::Values(0u, 1u, 60u));

TEST(PgScreenFlipV, FlipsInsideTheVerticalBlank) {
    nds::Device::get().reset();
    pgInit();
    runClockTo(50 * kLine);
    pgScreenFlipV();
    EXPECT_EQ(nds::Device::get().line(), 193u);
    EXPECT_EQ(nds::Device::get().refreshes(), 1u);
    EXPECT_EQ(REG_BG3CNT, 0x4884);
    EXPECT_EQ(frontBuffer, kPage1);
}

}  // namespace
