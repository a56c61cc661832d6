// The device model's screens, composed from known VRAM, palette and register contents, pixel by
// pixel, for each mode the game uses; the swap bit; VRAM bank mapping; DMA channel 3.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "device.h"
#include "nds.h"

namespace {

using Expected = std::function<u16(int x, int y)>;

testing::AssertionResult screenIs(const nds::Screen& screen, const Expected& expected) {
    int wrong = 0;
    testing::Message first;
    for (int y = 0; y < nds::kScreenHeight; ++y)
        for (int x = 0; x < nds::kScreenWidth; ++x) {
            const u16 want = expected(x, y), got = screen[y * nds::kScreenWidth + x];
            if (want == got) continue;
            if (wrong++ < 5)
                first << "(" << x << ", " << y << ") is 0x" << std::hex << got << ", not 0x" << want
                      << std::dec << "\n";
        }
    if (wrong == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " pixels differ:\n" << first;
}

u16* at(uintptr_t address) { return reinterpret_cast<u16*>(address); }
u8* bytesAt(uintptr_t address) { return reinterpret_cast<u8*>(address); }

class Compositor : public testing::Test {
protected:
    void SetUp() override {
        nds::Device::get().reset();
        REG_POWCNT1 = 0x820F;  // main engine on the upper screen
    }
};

// ---- Main engine, mode 5: background 3 as a 256 x 256 bitmap of 16-bit pixels ----------------

// Page p's pixel (x, y): a colour of its own, with bit 15 clear on every third pixel.
u16 pagePixel(int page, int x, int y) {
    const u16 colour = u16((x * 7 + y * 131 + page * 0x2A5) & 0x7FFF);
    return (x + 2 * y) % 3 == 0 ? colour : u16(colour | 0x8000);
}

struct BitmapCase {
    u16 bg3cnt;
    int page;  // which of the two pages the base names
};

void PrintTo(const BitmapCase& c, std::ostream* os) { *os << "BG3CNT 0x" << std::hex << c.bg3cnt; }

class MainBitmap : public Compositor, public testing::WithParamInterface<BitmapCase> {};

TEST_P(MainBitmap, ShowsThePageAtTheBaseWithTheBackdropForClearBit15) {
    REG_VRAMCNT_A = 0x81;
    REG_VRAMCNT_B = 0x89;
    for (int page = 0; page < 2; ++page)
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                at(0x06000000 + page * 0x20000)[y * 256 + x] = pagePixel(page, x, y);
    constexpr u16 kBackdrop = 0x1234;
    BG_PALETTE[0] = kBackdrop | 0x8000;  // bit 15 of a palette entry is not shown
    REG_DISPCNT = 0x10845;
    REG_BG3CNT = GetParam().bg3cnt;
    REG_BG3PA = 0x100;
    REG_BG3PD = 0x100;
    const int page = GetParam().page;
    EXPECT_TRUE(screenIs(nds::Device::get().upper(), [page](int x, int y) {
        const u16 p = pagePixel(page, x, y);
        return (p & 0x8000) ? u16(p & 0x7FFF) : kBackdrop;
    }));
}

INSTANTIATE_TEST_SUITE_P(Compositor, MainBitmap,
                         testing::Values(BitmapCase{0x4084, 0}, BitmapCase{0x4884, 1}));

TEST_F(Compositor, BitmapReferencePointShiftsThePicture) {
    REG_VRAMCNT_A = 0x81;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) at(0x06000000)[y * 256 + x] = pagePixel(0, x, y);
    BG_PALETTE[0] = 0;
    REG_DISPCNT = 0x10845;
    REG_BG3CNT = 0x4084;
    REG_BG3PA = 0x100;
    REG_BG3PD = 0x100;
    REG_BG3Y = 10 << 8;  // page row 10 at the top of the screen
    EXPECT_TRUE(screenIs(nds::Device::get().upper(), [](int x, int y) {
        const u16 p = pagePixel(0, x, y + 10);
        return (p & 0x8000) ? u16(p & 0x7FFF) : u16(0);
    }));
}

// ---- Sub engine, mode 0: background 0 as a text layer of 4-bit tiles ---------------------------

// Tile t's pixel (px, py): a colour number 0 to 15 (0 is transparent).
int tilePixel(int t, int px, int py) { return (t * 5 + px + 2 * py) % 16; }
// The map entry of cell (column, row): a tile 0 to 2 and a palette bank.
u16 mapEntry(int column, int row) { return u16(((row % 16) << 12) | ((column + row) % 3)); }
u16 subPalette(int i) { return u16((i * 0x0123 + 7) & 0x7FFF); }

TEST_F(Compositor, SubTextTilesUseTheirMapEntryAndPaletteBank) {
    REG_VRAMCNT_C = 0x84;
    // 4 bits a pixel, the left pixel of each pair in the low nibble; 32 bytes a tile.
    for (int t = 0; t < 3; ++t)
        for (int py = 0; py < 8; ++py)
            for (int px = 0; px < 8; px += 2)
                bytesAt(0x06200000)[t * 32 + py * 4 + px / 2] =
                    u8(tilePixel(t, px, py) | tilePixel(t, px + 1, py) << 4);
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column)
            at(regs::kConsoleMap)[row * 32 + column] = mapEntry(column, row);
    for (int i = 0; i < 256; ++i) BG_PALETTE_SUB[i] = subPalette(i);
    REG_DISPCNT_SUB = 0x10100;
    REG_BG0CNT_SUB = 0x1F00;
    EXPECT_TRUE(screenIs(nds::Device::get().lower(), [](int x, int y) {
        const int t = (x / 8 + y / 8) % 3, bank = (y / 8) % 16;
        const int v = tilePixel(t, x % 8, y % 8);
        return v ? subPalette(bank * 16 + v) : subPalette(0);
    }));
}

// ---- Sub engine, mode 5: background 2 as a 256 x 256 bitmap of 8-bit palette indices ----------

u8 pictureIndex(int x, int y) { return u8((x + 3 * y) % 256); }

struct PictureCase {
    const char* name;
    u32 dispcnt;
    u16 bg2cnt;
    uintptr_t bitmap;
    bool textBelow;  // background 0 shown under the bitmap, one tile in colour 1 everywhere
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

const PictureCase kPictures[] = {
    // As the game shows its picture: the bitmap at the start of bank C, nothing under it.
    {"AloneAtBase0", 0x10405, 0x4080, 0x06200000, false},
    // A text layer at a lower priority shows through index 0.
    {"OverText", 0x10505, 0x4480, 0x06210000, true},
};

class SubPicture : public Compositor, public testing::WithParamInterface<PictureCase> {};

TEST_P(SubPicture, ShowsPaletteColoursWithIndexZeroTransparent) {
    const PictureCase& c = GetParam();
    REG_VRAMCNT_C = 0x84;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) bytesAt(c.bitmap)[y * 256 + x] = pictureIndex(x, y);
    if (c.textBelow) {
        for (int i = 0; i < 32; ++i) bytesAt(0x06200000)[i] = 0x11;  // tile 0: all colour 1
        for (int i = 0; i < 32 * 32; ++i) at(regs::kConsoleMap)[i] = 0;
        REG_BG0CNT_SUB = 0x1F01;  // priority 1, under the bitmap's 0
    }
    for (int i = 0; i < 256; ++i) BG_PALETTE_SUB[i] = subPalette(i);
    REG_DISPCNT_SUB = c.dispcnt;
    REG_BG2CNT_SUB = c.bg2cnt;
    REG_BG2PA_SUB = 0x100;
    REG_BG2PD_SUB = 0x100;
    const u16 under = c.textBelow ? subPalette(1) : subPalette(0);
    EXPECT_TRUE(screenIs(nds::Device::get().lower(), [under](int x, int y) {
        const u8 i = pictureIndex(x, y);
        return i ? subPalette(i) : under;
    }));
}

INSTANTIATE_TEST_SUITE_P(Compositor, SubPicture, testing::ValuesIn(kPictures));

// ---- Which engine drives which screen -------------------------------------------------------

struct SwapCase {
    u16 powcnt;
    u16 upper, lower;  // the backdrop seen on each screen
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << "POWCNT1 0x" << std::hex << c.powcnt; }

constexpr u16 kMainBackdrop = 0x001F, kSubBackdrop = 0x7C00;
const SwapCase kSwaps[] = {
    {0x820F, kMainBackdrop, kSubBackdrop},
    {0x020F, kSubBackdrop, kMainBackdrop},
    {0x8203, kMainBackdrop, kSubBackdrop},
    {0x0203, kSubBackdrop, kMainBackdrop},
};

class Swap : public Compositor, public testing::WithParamInterface<SwapCase> {};

TEST_P(Swap, Bit15PutsTheMainEngineOnTheUpperScreen) {
    REG_DISPCNT = 0x10000;  // graphics display, no background: the backdrop alone
    REG_DISPCNT_SUB = 0x10000;
    BG_PALETTE[0] = kMainBackdrop;
    BG_PALETTE_SUB[0] = kSubBackdrop;
    REG_POWCNT1 = GetParam().powcnt;
    const u16 upper = GetParam().upper, lower = GetParam().lower;
    EXPECT_TRUE(screenIs(nds::Device::get().upper(), [upper](int, int) { return upper; }));
    EXPECT_TRUE(screenIs(nds::Device::get().lower(), [lower](int, int) { return lower; }));
}

INSTANTIATE_TEST_SUITE_P(Compositor, Swap, testing::ValuesIn(kSwaps));

// ---- VRAM bank mapping ----------------------------------------------------------------------

struct BankCase {
    const char* name;
    int bank;
    u8 vramcnt;
    uintptr_t address;
};

void PrintTo(const BankCase& c, std::ostream* os) { *os << c.name; }

const BankCase kBanks[] = {
    {"AMainBg0", 0, 0x81, 0x06000000}, {"AMainBg1", 0, 0x89, 0x06020000},
    {"AMainBg3", 0, 0x99, 0x06060000}, {"BMainBg0", 1, 0x81, 0x06000000},
    {"BMainBg1", 1, 0x89, 0x06020000}, {"CSubBg", 2, 0x84, 0x06200000},
    {"CMainBg2", 2, 0x91, 0x06040000}, {"ALcdc", 0, 0x80, 0x06800000},
    {"BLcdc", 1, 0x80, 0x06820000},    {"CLcdc", 2, 0x80, 0x06840000},
    {"DLcdc", 3, 0x80, 0x06860000},    {"DMainBg1", 3, 0x89, 0x06020000},
};

void setBank(int bank, u8 value) {
    switch (bank) {
        case 0:
            REG_VRAMCNT_A = value;
            break;
        case 1:
            REG_VRAMCNT_B = value;
            break;
        case 2:
            REG_VRAMCNT_C = value;
            break;
        default:
            REG_VRAMCNT_D = value;
            break;
    }
}

class Bank : public Compositor, public testing::WithParamInterface<BankCase> {};

// What is written at the bank's address is what the LCDC area shows of that bank, where bank n
// lies at 0x06800000 + n x 128 KiB, from its first byte to its last.
TEST_P(Bank, AppearsAtTheAddressItsControlNames) {
    const BankCase& c = GetParam();
    setBank(c.bank, c.vramcnt);
    for (int i = 0; i < 0x10000; ++i) at(c.address)[i] = u16(i * 3 + c.bank);
    setBank(c.bank, 0x80);
    const u16* lcdc = at(0x06800000 + c.bank * 0x20000);
    for (int i = 0; i < 0x10000; ++i) ASSERT_EQ(lcdc[i], u16(i * 3 + c.bank)) << "unit " << i;
}

INSTANTIATE_TEST_SUITE_P(Compositor, Bank, testing::ValuesIn(kBanks));

TEST_F(Compositor, BanksKeepTheirContentsWhenRemapped) {
    REG_VRAMCNT_A = 0x81;
    REG_VRAMCNT_B = 0x89;
    at(0x06000000)[5] = 0xAAAA;
    at(0x06020000)[5] = 0xBBBB;
    REG_VRAMCNT_A = 0x89;  // A and B exchange places
    REG_VRAMCNT_B = 0x81;
    EXPECT_EQ(at(0x06000000)[5], 0xBBBB);
    EXPECT_EQ(at(0x06020000)[5], 0xAAAA);
}

// The display reads main background memory through the mapping: a page in bank B mapped at
// 0x06000000 shows at base 0.
TEST_F(Compositor, DisplayReadsWhicheverBankIsMapped) {
    REG_VRAMCNT_B = 0x81;
    for (int i = 0; i < 256 * 256; ++i) at(0x06000000)[i] = 0x83E0;
    REG_DISPCNT = 0x10845;
    REG_BG3CNT = 0x4084;
    REG_BG3PA = 0x100;
    REG_BG3PD = 0x100;
    EXPECT_TRUE(screenIs(nds::Device::get().upper(), [](int, int) { return u16(0x03E0); }));
}

// ---- DMA channel 3 --------------------------------------------------------------------------

u16 source[0x10000 + 8];

class Dma : public Compositor {
protected:
    void SetUp() override {
        Compositor::SetUp();
        REG_VRAMCNT_A = 0x81;
        for (size_t i = 0; i < std::size(source); ++i) source[i] = u16(0x4000 + i * 7);
        for (int i = 0; i < 0x10000; ++i) at(0x06000000)[i] = 0xEEEE;
    }
    // The 16-bit units at the destination: `count` copied, then untouched.
    static void expectCopied(int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(at(0x06000000)[i], source[i]) << "unit " << i;
        for (int i = count; i < count + 4; ++i)
            EXPECT_EQ(at(0x06000000)[i], 0xEEEE) << "unit " << i;
    }
};

class DmaCopy : public Dma, public testing::WithParamInterface<u32> {};

TEST_P(DmaCopy, CopiesSizeBytesAndEnds) {
    const u32 size = GetParam();
    dmaCopy(source, at(0x06000000), size);
    expectCopied(int(size / 2));
    EXPECT_EQ(REG_DMA3CNT & 0x80000000u, 0u);
}

INSTANTIATE_TEST_SUITE_P(Compositor, DmaCopy, testing::Values(2u, 6u, 512u, 51200u, 0x1FFF8u));

struct DmaCase {
    const char* name;
    u32 control;
    int units16;  // 16-bit units copied
};

void PrintTo(const DmaCase& c, std::ostream* os) { *os << c.name; }

const DmaCase kDmaControls[] = {
    {"Count1", 0x80000001, 1},
    {"Count3", 0x80000003, 3},
    {"Count1000", 0x800003E8, 1000},
    {"Words", 0x84000003, 6},
};

class DmaControl : public Dma, public testing::WithParamInterface<DmaCase> {};

TEST_P(DmaControl, CopiesTheCountAndClearsTheEnableBitOnly) {
    const DmaCase& c = GetParam();
    REG_DMA3SAD = hw::address(source);
    REG_DMA3DAD = 0x06000000;
    REG_DMA3CNT = c.control;
    EXPECT_EQ(REG_DMA3CNT, c.control & ~0x80000000u);
    expectCopied(c.units16);
}

INSTANTIATE_TEST_SUITE_P(Compositor, DmaControl, testing::ValuesIn(kDmaControls));

TEST_F(Dma, WithoutTheEnableBitNothingIsCopied) {
    REG_DMA3SAD = hw::address(source);
    REG_DMA3DAD = 0x06000000;
    REG_DMA3CNT = 0x00000010;
    expectCopied(0);
}

}  // namespace
