// Tests of ndsrom: the image that ndspack writes, read back byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ndsrom.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A second CRC-16, computed the other way round: the same polynomial in its
// unreflected form (0x8005), fed most significant bit first with every byte
// mirrored, and the result mirrored back.
std::uint16_t referenceCrc16(const std::uint8_t* data, std::size_t size,
                             std::uint16_t initial = 0xFFFF) {
    // Reverses the lowest bits of v: bit i moves to bits - 1 - i, so mirror(0x01, 8) is 0x80.
    // Anything above that width is dropped.
    auto mirror = [](std::uint32_t v, int bits) {
        std::uint32_t out = 0;
        for (int i = 0; i < bits; ++i) out |= ((v >> i) & 1u) << (bits - 1 - i);
        return out;
    };
    // The start value is mirrored too, so that initial means the same as in the reflected form.
    // 0xFFFF and 0 read the same both ways, but other values would not.
    std::uint32_t crc = mirror(initial, 16);
    for (std::size_t i = 0; i < size; ++i) {
        // The mirrored byte enters at the top of the 16-bit register, where the loop below shifts
        // bits out.
        crc ^= mirror(data[i], 8) << 8;
        // One step for each bit: when the top bit is set, the shift is followed by the polynomial.
        // crc is a 32-bit variable, so the mask has to remove the bit shifted out of the 16-bit
        // register.
        for (int j = 0; j < 8; ++j)
            crc = ((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1) & 0xFFFF;
    }
    return static_cast<std::uint16_t>(mirror(crc, 16));
}

// Reads a little-endian word independently of ndsrom's own parser. at() throws when the offset is
// out of range, so a short image fails the test instead of reading stray memory, and the casts
// keep the shift by 24 out of signed int.
std::uint32_t raw32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) | (static_cast<std::uint32_t>(b.at(at + 1)) << 8) |
           (static_cast<std::uint32_t>(b.at(at + 2)) << 16) |
           (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}

std::uint16_t raw16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// Stores the low byte first, the inverse of raw32. It leaves the header CRC stale, so a test that
// needs a valid one must call fixHeaderCrc afterwards.
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (8 * i));
}

// Must come after every other header change, because the sum covers bytes 0 to 0x15D, including
// the logo CRC at 0x15C. The result is stored just past that range and so does not affect itself.
// It uses the reference CRC, so a mistake in ndsrom::crc16 cannot hide here.
void fixHeaderCrc(Bytes& b) {
    const std::uint16_t crc = referenceCrc16(b.data(), 0x15E);
    b.at(0x15E) = static_cast<std::uint8_t>(crc);
    b.at(0x15F) = static_cast<std::uint8_t>(crc >> 8);
}

Bytes pattern(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    // i * 7 alone would repeat every 256 bytes. The added i >> 8 moves each block on by one, so
    // byte 256 is seed + 1 rather than seed, and data shifted by a whole block is noticed.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    return b;
}

// A valid input that the tests use as it is or spoil in one respect. The title has 16 characters,
// more than the 12 the header holds, so cutting it short is exercised as well.
ndsrom::BuildInput sampleInput() {
    ndsrom::BuildInput in;
    in.arm9 = pattern(1001, 0x11);  // not a multiple of 4 on purpose
    in.arm7 = pattern(300, 0x77);
    in.title = "plinthwaveorchid";
    in.subtitle = "find the kitten";
    in.publisher = "plinthwaveorchid team";
    in.icon = art::gameIcon();
    return in;
}

// The three texts of sampleInput() joined by newlines, as the banner stores them; the two must be
// changed together.
const char kBannerText[] = "plinthwaveorchid\nfind the kitten\nplinthwaveorchid team";

TEST(NdsRomCrc16, MatchesKnownVectorAndASecondImplementation) {
    const std::string check = "123456789";
    const Bytes digits(check.begin(), check.end());
    EXPECT_EQ(ndsrom::crc16(digits), 0x4B37);
    EXPECT_EQ(referenceCrc16(digits.data(), digits.size()), 0x4B37);
    // No data leaves the start value untouched, so the sum of nothing is 0xFFFF.
    EXPECT_EQ(ndsrom::crc16({}), 0xFFFF);
    EXPECT_EQ(ndsrom::crc16(digits, 0x0000), referenceCrc16(digits.data(), digits.size(), 0x0000));
    // The last three lengths are those of the logo, header and banner ranges whose sums are
    // checked further down.
    for (std::size_t n : {1u, 2u, 0x9Cu, 0x15Eu, 0x820u}) {
        const Bytes data = pattern(n, static_cast<std::uint8_t>(n));
        EXPECT_EQ(ndsrom::crc16(data), referenceCrc16(data.data(), data.size())) << "length " << n;
    }
}

// Every header field, read straight from the bytes at the documented offsets.
TEST(NdsRomBuild, HeaderFieldsAtTheirOffsets) {
    const Bytes rom = ndsrom::buildImage(sampleInput());
    // ARM9 1001 bytes -> size 1004 at 0x8000; ARM7 at the next 0x200 boundary
    // (0x8400), 300 bytes; banner at 0x8600, 0xA00 bytes with its padding.
    ASSERT_EQ(rom.size(), 0x9000u);

    // The title is put in upper case and cut to 12 characters, which fill the field and leave no
    // room for a terminator.
    EXPECT_EQ(std::string(rom.begin(), rom.begin() + 12), "PLINTHWAVEOR");
    EXPECT_EQ(std::string(rom.begin() + 0x0C, rom.begin() + 0x10), "####");
    EXPECT_EQ(std::string(rom.begin() + 0x10, rom.begin() + 0x12), "00");
    struct Field {
        std::size_t offset;
        int bytes;
        std::uint32_t expected;
        const char* name;
    };
    // The sizes and offsets follow from sampleInput(): 0x8000 + 1004 is 0x83EC, which rounds up to
    // 0x8400 for the ARM7 binary, and 0x8400 + 300 is 0x852C, which rounds up to 0x8600 for the
    // banner. Changing the length of a sample binary means working these rows out again.
    const Field fields[] = {
        {0x012, 1, 0, "unit code"},
        {0x013, 1, 0, "encryption seed"},
        {0x014, 1, 0, "device capacity (128 KiB holds 0x9000)"},
        {0x01D, 1, 0, "region"},
        {0x01E, 1, 0, "ROM version"},
        {0x01F, 1, 0, "autostart"},
        {0x020, 4, 0x8000, "ARM9 ROM offset"},
        {0x024, 4, 0x02000000, "ARM9 entry"},
        {0x028, 4, 0x02000000, "ARM9 RAM address"},
        {0x02C, 4, 1004, "ARM9 size"},
        {0x030, 4, 0x8400, "ARM7 ROM offset"},
        {0x034, 4, 0x037F8000, "ARM7 entry"},
        {0x038, 4, 0x037F8000, "ARM7 RAM address"},
        {0x03C, 4, 300, "ARM7 size"},
        {0x040, 4, 0, "FNT offset"},
        {0x044, 4, 0, "FNT size"},
        {0x048, 4, 0, "FAT offset"},
        {0x04C, 4, 0, "FAT size"},
        {0x050, 4, 0, "ARM9 overlay offset"},
        {0x054, 4, 0, "ARM9 overlay size"},
        {0x058, 4, 0, "ARM7 overlay offset"},
        {0x05C, 4, 0, "ARM7 overlay size"},
        {0x060, 4, 0x00586000, "ROMCTRL normal"},
        {0x064, 4, 0x001808F8, "ROMCTRL KEY1"},
        {0x068, 4, 0x8600, "banner offset"},
        {0x06C, 2, 0, "secure area CRC"},
        {0x06E, 2, 0x051E, "secure area delay"},
        {0x070, 4, 0, "ARM9 auto-load hook"},
        {0x074, 4, 0, "ARM7 auto-load hook"},
        {0x078, 4, 0, "secure area disable, low"},
        {0x07C, 4, 0, "secure area disable, high"},
        {0x080, 4, 0x9000, "total used ROM size"},
        {0x084, 4, 0x4000, "header size"},
    };
    for (const Field& f : fields) {
        // The width selects the reader; anything other than 1 or 2 is read as four bytes.
        const std::uint32_t got = f.bytes == 1   ? rom[f.offset]
                                  : f.bytes == 2 ? raw16(rom, f.offset)
                                                 : raw32(rom, f.offset);
        EXPECT_EQ(got, f.expected) << f.name << " at 0x" << std::hex << f.offset;
    }
    // The title's padding, the reserved bytes and the logo are zero.
    EXPECT_TRUE(
        std::all_of(rom.begin() + 0x015, rom.begin() + 0x01D, [](auto v) { return v == 0; }));
    // This range stops just before the logo CRC at 0x15C and takes in the 0x9C logo bytes that
    // start at 0xC0.
    EXPECT_TRUE(
        std::all_of(rom.begin() + 0x088, rom.begin() + 0x15C, [](auto v) { return v == 0; }));
    // Runs from the byte after the header CRC to the start of the ARM9 binary, so the gap between
    // the 0x4000 header and 0x8000 is covered too.
    EXPECT_TRUE(
        std::all_of(rom.begin() + 0x160, rom.begin() + 0x8000, [](auto v) { return v == 0; }));

    // Both header CRCs, against the second implementation.
    EXPECT_EQ(raw16(rom, 0x15C), referenceCrc16(rom.data() + 0xC0, 0x9C));
    EXPECT_EQ(raw16(rom, 0x15E), referenceCrc16(rom.data(), 0x15E));
}

TEST(NdsRomBuild, BinariesLandWhereTheHeaderSays) {
    const auto in = sampleInput();
    const Bytes rom = ndsrom::buildImage(in);
    const ndsrom::Image img = ndsrom::parseImage(rom);
    const ndsrom::Header& h = img.header;

    // These are rules any layout must keep, whereas the test above pins exact values. Together
    // they put ARM9, ARM7 and banner in that order without overlap.
    EXPECT_GE(h.arm9RomOffset, 0x4000u);
    EXPECT_EQ(h.arm9RomOffset % 0x1000, 0u);
    EXPECT_GE(h.arm7RomOffset, 0x8000u);
    EXPECT_EQ(h.arm7RomOffset % 0x200, 0u);
    EXPECT_GE(h.arm7RomOffset, h.arm9RomOffset + h.arm9Size);
    EXPECT_GE(h.bannerOffset, h.arm7RomOffset + h.arm7Size);
    EXPECT_EQ(h.bannerOffset % 0x200, 0u);
    EXPECT_EQ(h.arm9Size % 4, 0u);
    EXPECT_EQ(h.arm7Size % 4, 0u);

    Bytes arm9 = in.arm9;
    // The header states the rounded size, so the parsed binary comes back with three zero bytes
    // more than the input.
    arm9.resize(1004, 0);  // padded to whole words with zeros
    EXPECT_EQ(img.arm9, arm9);
    EXPECT_EQ(img.arm7, in.arm7);
    // Compares the file bytes directly over the input's own length, so it depends neither on the
    // padding nor on how parseImage cuts out the binaries.
    EXPECT_TRUE(std::equal(in.arm9.begin(), in.arm9.end(), rom.begin() + 0x8000));
    EXPECT_TRUE(std::equal(in.arm7.begin(), in.arm7.end(), rom.begin() + h.arm7RomOffset));

    EXPECT_EQ(h.gameTitle, "PLINTHWAVEOR");
    EXPECT_EQ(h.gameCode, "####");
    EXPECT_EQ(h.makerCode, "00");
    EXPECT_EQ(h.totalUsedRomSize, rom.size());
    EXPECT_EQ(h.headerSize, 0x4000u);
    EXPECT_TRUE(h.logoAreaZero);
    EXPECT_TRUE(h.reservedZero);
    // The parser keeps the stored sum and the one it computed side by side; it does not reject a
    // mismatch, which is left to checkImage.
    EXPECT_EQ(h.headerCrc, img.computedHeaderCrc);
    EXPECT_EQ(h.logoCrc, img.computedLogoCrc);
    EXPECT_EQ(ndsrom::checkImage(img), std::vector<std::string>{});
}

TEST(NdsRomBuild, BannerBytes) {
    const Bytes rom = ndsrom::buildImage(sampleInput());
    // The banner is found through the header, and the offsets below are relative to it: bitmap at
    // 0x20, palette at 0x220, titles at 0x240, end at 0x840.
    const std::size_t b = raw32(rom, 0x68);
    ASSERT_EQ(rom.size(), b + 0xA00);

    EXPECT_EQ(raw16(rom, b), 0x0001);
    // The sum covers 0x20 to 0x83F, meaning the bitmap, the palette and the six titles, but not
    // the version or the sum itself.
    EXPECT_EQ(raw16(rom, b + 2), referenceCrc16(rom.data() + b + 0x20, 0x820));
    EXPECT_TRUE(std::all_of(rom.begin() + static_cast<std::ptrdiff_t>(b + 4),
                            rom.begin() + static_cast<std::ptrdiff_t>(b + 0x20),
                            [](auto v) { return v == 0; }));
    // The palette as stored, entry by entry.
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(raw16(rom, b + 0x220 + 2 * i), art::gameIcon().palette[i])
            << "palette entry " << i;
    }
    // The same UTF-16LE text in all six slots, then zeros to the slot's end.
    const std::string text = kBannerText;
    for (std::size_t slot = 0; slot < 6; ++slot) {
        // A slot is 0x100 bytes, or 128 UTF-16 units. The last one starts at 0x740 and ends at
        // 0x840, where the padding begins.
        const std::size_t at = b + 0x240 + slot * 0x100;
        for (std::size_t i = 0; i < 128; ++i) {
            // The cast to an unsigned byte prevents sign extension on the way to 16 bits. Units
            // past the text must be zero, which also checks that the text is terminated.
            const std::uint16_t want = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
            ASSERT_EQ(raw16(rom, at + 2 * i), want) << "slot " << slot << " unit " << i;
        }
    }
    // Past the version-1 banner: 0xFF up to the 0x200 boundary.
    EXPECT_TRUE(std::all_of(rom.begin() + static_cast<std::ptrdiff_t>(b + 0x840), rom.end(),
                            [](auto v) { return v == 0xFF; }));

    const ndsrom::Image img = ndsrom::parseImage(rom);
    ASSERT_TRUE(img.banner.has_value());
    EXPECT_EQ(img.banner->version, 1);
    EXPECT_EQ(img.banner->crc, img.computedBannerCrc);
    for (const auto& t : img.banner->titles) EXPECT_EQ(ndsrom::toAscii(t), text);
}

TEST(NdsRomIcon, GameIconSurvivesTheImage) {
    const art::Icon& icon = art::gameIcon();
    const ndsrom::Image img = ndsrom::parseImage(ndsrom::buildImage(sampleInput()));
    ASSERT_TRUE(img.banner.has_value());
    EXPECT_EQ(img.banner->icon, icon);
    // The same round trip without an image around it, so a failure here points to the icon coding
    // rather than to the banner layout.
    const auto bitmap = ndsrom::encodeIconBitmap(icon);
    std::array<std::uint8_t, 32> palette{};
    // decodeIcon takes the palette as raw bytes, so each 16-bit colour is split with its low byte
    // first.
    for (std::size_t i = 0; i < 16; ++i) {
        palette[2 * i] = static_cast<std::uint8_t>(icon.palette[i]);
        palette[2 * i + 1] = static_cast<std::uint8_t>(icon.palette[i] >> 8);
    }
    EXPECT_EQ(ndsrom::decodeIcon(bitmap, palette), icon);
    // Drawn on a transparent ground with rounded corners, in more than a few colours.
    EXPECT_EQ(icon.at(0, 0), 0);
    EXPECT_EQ(icon.at(31, 31), 0);
    EXPECT_NE(icon.at(16, 16), 0);
    // Counts distinct palette indices, index 0 included, not distinct colours. An index of 16 or
    // more would write outside the array, so the pixels must fit in four bits.
    std::array<bool, 16> used{};
    for (std::uint8_t p : icon.pixels) used[p] = true;
    EXPECT_GE(std::count(used.begin(), used.end(), true), 10);
}

// Where a single pixel goes in the tiled bitmap: tile (x / 8, y / 8) in row-major
// order, 32 bytes a tile, 4 bytes a row, left pixel in the low nibble.
TEST(NdsRomIcon, TileLayout) {
    struct Case {
        int x, y;
        std::size_t byte;
        std::uint8_t value;
    } const cases[] = {
        {0, 0, 0, 0x05},     {1, 0, 0, 0x50},   {2, 1, 5, 0x05},
        {7, 7, 31, 0x50},    {8, 0, 32, 0x05},  {9, 2, 40, 0x50},
        {31, 0, 99, 0x50},   {0, 8, 128, 0x05}, {12, 19, 0x120 + 12 + 2, 0x05},
        {31, 31, 511, 0x50},
    };
    for (const Case& c : cases) {
        art::Icon icon;
        icon.pixels[static_cast<std::size_t>(c.y * 32 + c.x)] = 5;
        const auto bitmap = ndsrom::encodeIconBitmap(icon);
        // Every byte is compared, so a pixel written twice or to a second place fails as well as
        // one that is missing.
        for (std::size_t i = 0; i < bitmap.size(); ++i) {
            EXPECT_EQ(bitmap[i], i == c.byte ? c.value : 0)
                << "pixel " << c.x << "," << c.y << " byte " << i;
        }
        // The colours do not matter here, since just the pixels are compared.
        std::array<std::uint8_t, 32> palette{};
        EXPECT_EQ(ndsrom::decodeIcon(bitmap, palette).pixels, icon.pixels);
    }
}

TEST(NdsRomBuild, DeviceCapacityFitsTheImage) {
    // Capacity c stands for 128 KiB shifted left by c. An ARM9 size of 0x17400 puts the banner at
    // 0x1F600 and the end at exactly 0x20000, which still fits capacity 0. With 0x17600 the image
    // ends at 0x20200 and needs 1. The largest size ends at 0x3C8A00, above 2 MiB and below 4 MiB,
    // hence 5.
    struct Case {
        std::size_t arm9Size;
        std::uint8_t capacity;
    } const cases[] = {{4, 0}, {0x17400, 0}, {0x17600, 1}, {0x3BFE00, 5}};
    for (const Case& c : cases) {
        auto in = sampleInput();
        in.arm9.assign(c.arm9Size, 0xE5);
        const Bytes rom = ndsrom::buildImage(in);
        const auto img = ndsrom::parseImage(rom);
        EXPECT_EQ(img.header.deviceCapacity, c.capacity)
            << "ARM9 size " << c.arm9Size << ", image " << rom.size();
        // This proves that the image fits; that no smaller capacity would do is left to the table.
        EXPECT_GE(std::uint64_t{128 * 1024} << c.capacity, rom.size());
        EXPECT_EQ(ndsrom::checkImage(img), std::vector<std::string>{})
            << "ARM9 size " << c.arm9Size;
    }
}

TEST(NdsRomBuild, LargestBinariesFitAndOneByteMoreDoesNot) {
    auto in = sampleInput();
    // 0xFE00 bytes is the largest ARM7 binary accepted, and the push_back below takes it one byte
    // over.
    in.arm7.assign(0xFE00, 1);
    EXPECT_NO_THROW(ndsrom::buildImage(in));
    in.arm7.push_back(1);
    EXPECT_THROW(ndsrom::buildImage(in), ndsrom::Error);
    in = sampleInput();
    // The largest accepted ARM9 size, 0x3BFE00, is built in DeviceCapacityFitsTheImage, so here
    // just the size above it is tried.
    in.arm9.assign(0x3BFE00 + 1, 1);
    EXPECT_THROW(ndsrom::buildImage(in), ndsrom::Error);
}

TEST(NdsRomBuild, RejectsBadInputs) {
    // Each function spoils one thing in a fresh sampleInput(), so the error can be put down to
    // that change. Pixels hold four bits, so 16 is the first index that does not fit, and colours
    // use the low 15 bits.
    const std::pair<const char*, std::function<void(ndsrom::BuildInput&)>> cases[] = {
        {"empty ARM9", [](auto& in) { in.arm9.clear(); }},
        {"empty ARM7", [](auto& in) { in.arm7.clear(); }},
        {"empty title", [](auto& in) { in.title.clear(); }},
        {"non-ASCII title", [](auto& in) { in.title = "caf\xC3\xA9"; }},
        {"newline in subtitle", [](auto& in) { in.subtitle = "a\nb"; }},
        {"control char in publisher", [](auto& in) { in.publisher = "x\ty"; }},
        {"banner text of 128 characters",
         [](auto& in) {
             // A slot has 128 units and one must remain for the terminating zero, so 128
             // characters are one too many.
             in.title = std::string(128, 'a');
             in.subtitle.clear();
             in.publisher.clear();
         }},
        {"icon pixel 16", [](auto& in) { in.icon.pixels[100] = 16; }},
        {"palette bit 15", [](auto& in) { in.icon.palette[4] = 0x8000; }},
    };
    for (const auto& [name, spoil] : cases) {
        auto in = sampleInput();
        spoil(in);
        EXPECT_THROW(ndsrom::buildImage(in), ndsrom::Error) << name;
    }
    auto in = sampleInput();
    // With the terminator this fills the slot exactly. It is accepted because an empty subtitle
    // and publisher add no newlines; two of them would make it too long.
    in.title = std::string(127, 'a');
    in.subtitle.clear();
    in.publisher.clear();
    EXPECT_NO_THROW(ndsrom::buildImage(in)) << "127 characters fit";
}

TEST(NdsRomParse, RejectsImagesItCannotRead) {
    const Bytes good = ndsrom::buildImage(sampleInput());
    // A stale header CRC is not what makes these throw, since parseImage accepts one in the check
    // test below. The banner cut leaves 0x83F bytes, one short of a version-1 banner. ARM7 offset
    // 0xFFFFFFF0 plus 300 would wrap to 0x11C in 32 bits, so the case also catches a bounds check
    // that adds without widening.
    const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }},
        {"cut inside the header", [](Bytes& b) { b.resize(0x1FF); }},
        {"cut inside the banner", [](Bytes& b) { b.resize(raw32(b, 0x68) + 0x83F); }},
        {"ARM9 past the end",
         [](Bytes& b) { set32(b, 0x2C, static_cast<std::uint32_t>(b.size())); }},
        {"ARM7 offset past the end", [](Bytes& b) { set32(b, 0x30, 0xFFFFFFF0); }},
        {"banner offset past the end",
         [](Bytes& b) { set32(b, 0x68, static_cast<std::uint32_t>(b.size()) - 0x10); }},
    };
    for (const auto& [name, spoil] : cases) {
        Bytes b = good;
        spoil(b);
        EXPECT_THROW(ndsrom::parseImage(b), ndsrom::Error) << name;
    }
}

// A readable image that breaks a rule: checkImage names the problem.
TEST(NdsRomCheck, FindsBrokenFields) {
    const Bytes good = ndsrom::buildImage(sampleInput());
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
        // True for header changes that would otherwise also upset the header CRC. Banner changes
        // leave it false because that sum does not reach the banner, and the first case leaves it
        // false because the mismatch is what it looks for.
        bool refixCrc;
        // A piece of the expected message, not the whole text.
        const char* expected;
    };
    const Case cases[] = {
        {"header byte changed", [](Bytes& b) { b[0x05] ^= 1; }, false, "header CRC"},
        {"logo CRC wrong", [](Bytes& b) { b[0x15C] ^= 1; }, true, "logo CRC"},
        {"banner byte changed", [](Bytes& b) { b[raw32(b, 0x68) + 0x300] ^= 1; }, false,
         "banner CRC"},
        {"ARM9 at 0x200", [](Bytes& b) { set32(b, 0x20, 0x200); }, true, "below 0x4000"},
        {"ARM9 off 0x1000", [](Bytes& b) { set32(b, 0x20, 0x8200); }, true, "multiple of 0x1000"},
        {"ARM9 in RAM below main",
         [](Bytes& b) {
             // Load address and entry move together, so the entry stays inside the binary and the
             // load area is the rule that breaks. 0x01FF0000 lies below the 0x02000000 where the
             // binary is normally loaded.
             set32(b, 0x28, 0x01FF0000);
             set32(b, 0x24, 0x01FF0000);
         },
         true, "ARM9 load area"},
        {"ARM9 entry outside", [](Bytes& b) { set32(b, 0x24, 0x02100000); }, true, "ARM9 entry"},
        {"ARM7 at 0x7E00", [](Bytes& b) { set32(b, 0x30, 0x7E00); }, true, "below 0x8000"},
        {"ARM7 not aligned", [](Bytes& b) { set32(b, 0x30, raw32(b, 0x30) + 4); }, true,
         "multiple of 0x200"},
        {"ARM7 RAM outside",
         [](Bytes& b) {
             // Again both addresses move, so that the entry check does not add a second problem.
             set32(b, 0x38, 0x03000000);
             set32(b, 0x34, 0x03000000);
         },
         true, "ARM7 load area"},
        {"ARM7 too big for WRAM",
         [](Bytes& b) {
             // The 300 bytes would end at 0x03807E2C. The largest accepted ARM7 binary, 0xFE00
             // bytes from 0x037F8000, ends at 0x03807E00, so this one runs 0x2C bytes over
             // although its start is in range.
             set32(b, 0x38, 0x03807D00);
             set32(b, 0x34, 0x03807D00);
         },
         true, "ARM7 load area"},
        {"ARM7 over ARM9 in ROM", [](Bytes& b) { set32(b, 0x30, 0x8000); }, true, "overlap"},
        {"header size", [](Bytes& b) { set32(b, 0x84, 0x200); }, true, "header size"},
        {"total size past file",
         [](Bytes& b) { set32(b, 0x80, static_cast<std::uint32_t>(b.size()) + 0x200); }, true,
         "past the end"},
        {"total size short", [](Bytes& b) { set32(b, 0x80, 0x8000); }, true, "total used ROM size"},
        {"unit code", [](Bytes& b) { b[0x12] = 1; }, true, "unit code"},
        {"banner version", [](Bytes& b) { b[raw32(b, 0x68)] = 7; }, false, "banner version"},
    };
    // If the unspoiled image already had problems, a case below could pass because of them, so the
    // test stops here.
    ASSERT_EQ(ndsrom::checkImage(ndsrom::parseImage(good)), std::vector<std::string>{});
    for (const Case& c : cases) {
        Bytes b = good;
        c.spoil(b);
        // Comes after the change and before parsing, so the sum matches the spoiled header.
        if (c.refixCrc) fixHeaderCrc(b);
        const auto problems = ndsrom::checkImage(ndsrom::parseImage(b));
        // One matching message is enough; a single change may break several rules, and further
        // problems are allowed.
        const bool named = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(c.expected) != std::string::npos;
        });
        EXPECT_TRUE(named) << c.name << ": no problem mentions \"" << c.expected << "\" among "
                           << problems.size();
    }
}

}  // namespace
