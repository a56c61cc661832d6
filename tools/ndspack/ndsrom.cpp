/*
 * Builds Nintendo DS cartridge images in memory, reads them back and checks them against a set of
 * rules. buildImage validates its input, computes the layout, then writes header and banner, with
 * each CRC after the bytes it covers. parseImage goes the other way and throws Error when a part
 * lies outside the file, but keeps odd values as they are. checkImage works on that parsed result
 * and returns a list of problems instead of throwing. Both directions share the position constants
 * and the little-endian helpers below, so a changed position affects writing and reading alike.
 */
#include "ndsrom.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace ndsrom {

namespace {

// Header field positions.
constexpr std::size_t kOffTitle = 0x000, kOffGameCode = 0x00C, kOffMaker = 0x010;
constexpr std::size_t kOffUnit = 0x012, kOffSeed = 0x013, kOffCapacity = 0x014;
constexpr std::size_t kOffRegion = 0x01D, kOffVersion = 0x01E, kOffAutostart = 0x01F;
// Each block is four consecutive 32-bit words, reached as +0, +4, +8 and +12.
constexpr std::size_t kOffArm9 = 0x020, kOffArm7 = 0x030;  // offset, entry, ram, size
constexpr std::size_t kOffFnt = 0x040, kOffFat = 0x048, kOffOvl9 = 0x050, kOffOvl7 = 0x058;
constexpr std::size_t kOffRomCtrl = 0x060, kOffRomCtrlKey1 = 0x064, kOffBanner = 0x068;
constexpr std::size_t kOffSecureCrc = 0x06C, kOffSecureDelay = 0x06E;
constexpr std::size_t kOffAutoload9 = 0x070, kOffAutoload7 = 0x074, kOffSecureDisable = 0x078;
constexpr std::size_t kOffTotalSize = 0x080, kOffHeaderSize = 0x084;
// The range is 0x9C bytes long and ends where the logo CRC field begins.
constexpr std::size_t kLogoBegin = 0x0C0, kLogoEnd = 0x15C;  // logo bitmap, end exclusive
// The header CRC covers everything before its own position, 0x000 to 0x15D, and so includes the
// logo CRC.
constexpr std::size_t kOffLogoCrc = 0x15C, kOffHeaderCrc = 0x15E;

// Banner field positions.
constexpr std::size_t kBanVersion = 0x000, kBanCrc = 0x002, kBanBitmap = 0x020;
// The parts follow each other without gaps: 0x200 bytes of bitmap, 0x20 of palette, then title
// slots of 0x100 bytes. Six slots from 0x240 end at 0x840, which is kBanCrcEnd.
constexpr std::size_t kBanPalette = 0x220, kBanTitles = 0x240, kBanTitleBytes = 0x100;
// Starts after the version and CRC fields, so the CRC never covers itself.
constexpr std::size_t kBanCrcBegin = 0x020, kBanCrcEnd = 0x840;

// 64 bits wide, because the largest capacity gives 128 KiB << 15 = 4 GiB, which does not fit in 32
// bits.
constexpr std::uint64_t kCapacityUnit = 128 * 1024;  // capacity n means 128 KiB << n
constexpr std::uint8_t kMaxCapacity = 15;

// Stores the low byte first: 0x1234 becomes 34 12. Like the other put and get helpers it does no
// bounds check, so the caller must know that the field lies inside the buffer.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = 0;
    // Goes from the last byte to the first, so the byte at the lowest address ends up in the
    // lowest bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

std::uint64_t get64(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint64_t>(get32(b, at)) |
           (static_cast<std::uint64_t>(get32(b, at + 4)) << 32);
}

// Rounds up to a multiple of `to`: alignUp(0x4201, 0x200) is 0x4400, and a value already aligned
// is unchanged. v + to - 1 must fit in 32 bits, or the result wraps to a small number.
std::uint32_t alignUp(std::uint32_t v, std::uint32_t to) { return (v + to - 1) / to * to; }

std::string hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7E.
bool printable(char c) { return c >= 0x20 && c <= 0x7E; }

// Throws at the first character outside 0x20..0x7E. A newline is refused too, so the line breaks
// in the banner text are just the ones bannerText inserts. Empty text passes.
void checkText(std::string_view what, std::string_view text) {
    for (char c : text) {
        if (!printable(c)) {
            throw Error(std::string(what) +
                        " may hold only printable ASCII characters (found byte " +
                        hex(static_cast<unsigned char>(c)) + ")");
        }
    }
}

// Finds the smallest n for which 128 KiB << n holds the given bytes. 131072 bytes give 0 and
// 200000 give 1. For a size that fits in 32 bits the loop stops at 15 at the latest.
std::uint8_t capacityFor(std::uint64_t bytes) {
    std::uint8_t n = 0;
    while ((kCapacityUnit << n) < bytes) ++n;
    return n;
}

bool allZero(std::span<const std::uint8_t> b) {
    return std::all_of(b.begin(), b.end(), [](std::uint8_t v) { return v == 0; });
}

// Drops the zero padding at the end but keeps a zero in the middle: "AB\0\0" becomes "AB", while
// "A\0B\0" keeps its inner zero and later fails the printable test in checkImage.
std::string fixedText(std::span<const std::uint8_t> b) {
    std::string s(b.begin(), b.end());
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

// Copies the fields without judging them. It indexes up to byte 0x1FF unchecked, so parseImage
// must have tested the file length first.
Header parseHeader(std::span<const std::uint8_t> f) {
    Header h;
    h.gameTitle = fixedText(f.subspan(kOffTitle, 12));
    // The game and maker codes keep their full length, zeros included, unlike the title. A zero
    // byte in them is therefore reported by checkImage.
    h.gameCode = std::string(f.begin() + kOffGameCode, f.begin() + kOffGameCode + 4);
    h.makerCode = std::string(f.begin() + kOffMaker, f.begin() + kOffMaker + 2);
    h.unitCode = f[kOffUnit];
    h.encryptionSeed = f[kOffSeed];
    h.deviceCapacity = f[kOffCapacity];
    h.region = f[kOffRegion];
    h.romVersion = f[kOffVersion];
    h.autostart = f[kOffAutostart];
    h.arm9RomOffset = get32(f, kOffArm9);
    h.arm9Entry = get32(f, kOffArm9 + 4);
    h.arm9Ram = get32(f, kOffArm9 + 8);
    h.arm9Size = get32(f, kOffArm9 + 12);
    h.arm7RomOffset = get32(f, kOffArm7);
    h.arm7Entry = get32(f, kOffArm7 + 4);
    h.arm7Ram = get32(f, kOffArm7 + 8);
    h.arm7Size = get32(f, kOffArm7 + 12);
    h.fntOffset = get32(f, kOffFnt);
    h.fntSize = get32(f, kOffFnt + 4);
    h.fatOffset = get32(f, kOffFat);
    h.fatSize = get32(f, kOffFat + 4);
    h.arm9OverlayOffset = get32(f, kOffOvl9);
    h.arm9OverlaySize = get32(f, kOffOvl9 + 4);
    h.arm7OverlayOffset = get32(f, kOffOvl7);
    h.arm7OverlaySize = get32(f, kOffOvl7 + 4);
    h.romCtrlNormal = get32(f, kOffRomCtrl);
    h.romCtrlKey1 = get32(f, kOffRomCtrlKey1);
    h.bannerOffset = get32(f, kOffBanner);
    h.secureAreaCrc = get16(f, kOffSecureCrc);
    h.secureAreaDelay = get16(f, kOffSecureDelay);
    h.arm9AutoloadHook = get32(f, kOffAutoload9);
    h.arm7AutoloadHook = get32(f, kOffAutoload7);
    h.secureAreaDisable = get64(f, kOffSecureDisable);
    h.totalUsedRomSize = get32(f, kOffTotalSize);
    h.headerSize = get32(f, kOffHeaderSize);
    h.logoCrc = get16(f, kOffLogoCrc);
    h.headerCrc = get16(f, kOffHeaderCrc);
    h.logoAreaZero = allZero(f.subspan(kLogoBegin, kLogoEnd - kLogoBegin));
    // Three gaps between known fields: 0x015..0x01C, 0x088..0x0BF and 0x160..0x1FF. The result is
    // shown to the user and is not one of the rules in checkImage.
    h.reservedZero = allZero(f.subspan(0x015, 8)) && allZero(f.subspan(0x088, 0xC0 - 0x088)) &&
                     allZero(f.subspan(0x160, 0x200 - 0x160));
    return h;
}

// Bytes [offset, offset + size) of the file, or an Error naming `what`.
std::vector<std::uint8_t> region(std::span<const std::uint8_t> f, std::uint32_t offset,
                                 std::uint32_t size, std::string_view what) {
    // The sum is made in 64 bits. In 32 bits, offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10
    // and pass. A size of zero is accepted up to the very end of the file and gives an empty
    // vector.
    if (static_cast<std::uint64_t>(offset) + size > f.size()) {
        throw Error(std::string(what) + " (" + hex(offset) + ", " + hex(size) +
                    " bytes) lies outside the " + hex(f.size()) + "-byte file");
    }
    // Returns a copy, so the parsed image does not depend on the caller's buffer staying alive.
    return {f.begin() + offset, f.begin() + offset + size};
}

}  // namespace

// ---------------------------------------------------------------------------

std::uint16_t crc16(std::span<const std::uint8_t> data, std::uint16_t initial) {
    // CRC-16 computed bit by bit, lowest bit first, with the reflected polynomial 0xA001. Empty
    // data returns the initial value, so passing an earlier result as `initial` continues that CRC
    // over further bytes.
    std::uint16_t crc = initial;
    for (std::uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The bit shifted out decides whether the polynomial is applied. Starting from 0, the
            // byte 0x01 gives 0xA001 after the first bit and 0xC0C1 after all eight.
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

// Turns the row-by-row icon into 4 by 4 tiles of 8 by 8 pixels, two pixels per byte, 32 bytes per
// tile. Pixel (9, 2) is in the second tile: byte 32 + 2 * 4 = 40, upper half. decodeIcon uses the
// same loop order and must change together with this.
std::array<std::uint8_t, 0x200> encodeIconBitmap(const art::Icon& icon) {
    std::array<std::uint8_t, 0x200> out{};
    std::size_t n = 0;
    for (int ty = 0; ty < 4; ++ty) {
        for (int tx = 0; tx < 4; ++tx) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; x += 2) {
                    const int px = tx * 8 + x, py = ty * 8 + y;
                    // The left pixel goes into the low four bits. The masks would silently turn
                    // index 16 into 0, which is why buildImage refuses such pixels beforehand.
                    out[n++] = static_cast<std::uint8_t>((icon.at(px, py) & 0xF) |
                                                         ((icon.at(px + 1, py) & 0xF) << 4));
                }
            }
        }
    }
    return out;
}

// The inverse of encodeIconBitmap, plus the palette. The sizes are checked up front because the
// loops below read exactly 512 and 32 bytes without further tests.
art::Icon decodeIcon(std::span<const std::uint8_t> bitmap512,
                     std::span<const std::uint8_t> palette32) {
    if (bitmap512.size() != 0x200 || palette32.size() != 0x20)
        throw Error("icon data has the wrong size");
    art::Icon icon;
    std::size_t n = 0;
    for (int ty = 0; ty < 4; ++ty) {
        for (int tx = 0; tx < 4; ++tx) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; x += 2) {
                    const std::uint8_t b = bitmap512[n++];
                    // Converts tile coordinates back to an index into the row-by-row pixels. For
                    // tx = 1, ty = 0, y = 2, x = 0 that is 2 * kIconSide + 8.
                    const std::size_t at =
                        static_cast<std::size_t>((ty * 8 + y) * art::kIconSide + tx * 8 + x);
                    icon.pixels[at] = b & 0xF;
                    icon.pixels[at + 1] = b >> 4;
                }
            }
        }
    }
    // Colours are stored unmasked, so a set bit 15 survives for checkImage to report.
    for (std::size_t i = 0; i < 16; ++i) icon.palette[i] = get16(palette32, 2 * i);
    return icon;
}

// ---------------------------------------------------------------------------

std::string bannerText(const BuildInput& input) {
    // Empty lines are left out along with their line break: title "A", no subtitle and publisher
    // "B" give "A\nB", without a blank line between.
    std::string text = input.title;
    for (const std::string* line : {&input.subtitle, &input.publisher}) {
        if (!line->empty()) text += "\n" + *line;
    }
    return text;
}

// Throws Error for unusable input; otherwise returns the complete image. The order below is fixed
// by dependencies: sizes determine offsets, offsets go into the header, and a CRC is taken when
// the bytes it covers are final.
std::vector<std::uint8_t> buildImage(const BuildInput& input) {
    // Inputs first: nothing is written for an input that cannot be used.
    if (input.arm9.empty()) throw Error("the ARM9 binary is empty");
    if (input.arm7.empty()) throw Error("the ARM7 binary is empty");
    // The length is limited before it is narrowed to 32 bits. Otherwise a length of 2^32 + 4 would
    // turn into 4 and pass the size check. The limit also leaves room for alignUp to add 3 without
    // wrapping.
    const std::uint32_t arm9Size = alignUp(
        static_cast<std::uint32_t>(std::min<std::size_t>(input.arm9.size(), 0xFFFFFFF0u)), 4);
    const std::uint32_t arm7Size = alignUp(
        static_cast<std::uint32_t>(std::min<std::size_t>(input.arm7.size(), 0xFFFFFFF0u)), 4);
    // The rounded size is compared, since that is what the header will state, while the message
    // gives the real length of the file.
    if (arm9Size > kArm9MaxSize) {
        throw Error("the ARM9 binary is " + std::to_string(input.arm9.size()) + " bytes; at most " +
                    std::to_string(kArm9MaxSize) + " fit between " + hex(kArm9Ram) + " and " +
                    hex(kArm9AreaEnd));
    }
    if (arm7Size > kArm7MaxSize) {
        throw Error("the ARM7 binary is " + std::to_string(input.arm7.size()) + " bytes; at most " +
                    std::to_string(kArm7MaxSize) + " fit between " + hex(kArm7Ram) + " and " +
                    hex(kArm7WramEnd));
    }
    if (input.title.empty()) throw Error("the title is empty");
    checkText("the title", input.title);
    checkText("the subtitle", input.subtitle);
    checkText("the publisher", input.publisher);
    const std::string text = bannerText(input);
    // The count includes the line breaks between title, subtitle and publisher, so it has to be
    // made on the joined text.
    if (text.size() > kTitleMaxChars) {
        throw Error("the banner text is " + std::to_string(text.size()) + " characters; at most " +
                    std::to_string(kTitleMaxChars) + " fit");
    }
    for (std::size_t i = 0; i < input.icon.pixels.size(); ++i) {
        if (input.icon.pixels[i] > 15)
            throw Error("icon pixel " + std::to_string(i) + " is not a palette index 0..15");
    }
    // A colour has 15 bits, five per channel. The same limit is applied to parsed images in
    // checkImage.
    for (std::uint16_t c : input.icon.palette) {
        if (c > 0x7FFF) throw Error("icon palette entry " + hex(c) + " is not a BGR555 colour");
    }

    // Layout.
    const std::uint32_t arm9Offset = kArm9RomOffset;
    // Each part starts at the next block boundary after the one before. With an ARM9 size of
    // 0x1234 at 0x8000, the end at 0x9234 puts ARM7 at 0x9400; an ARM7 size of 0x500 then puts the
    // banner at 0x9A00.
    const std::uint32_t arm7Offset = alignUp(arm9Offset + arm9Size, kBlockAlign);
    const std::uint32_t bannerOffset = alignUp(arm7Offset + arm7Size, kBlockAlign);
    const std::uint32_t total = bannerOffset + kBannerSlot;

    // The zero fill matters: gaps between parts, the up to three bytes of rounding after each
    // binary, unused header fields and the ends of the title slots are not written again and rely
    // on it.
    std::vector<std::uint8_t> rom(total, 0);
    std::copy(input.arm9.begin(), input.arm9.end(), rom.begin() + arm9Offset);
    std::copy(input.arm7.begin(), input.arm7.end(), rom.begin() + arm7Offset);

    // Header.
    for (std::size_t i = 0; i < 12 && i < input.title.size(); ++i) {
        // The header has room for 12 characters, so a longer title is cut there and a shorter one
        // keeps trailing zeros. "plinthwaveorchid" becomes "PLINTHWAVEOR". The banner keeps the
        // full title in its original case.
        const char c = input.title[i];
        rom[kOffTitle + i] = static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    // Both codes are filled with printable characters, because checkImage rejects zeros there. The
    // counts leave out the terminating zero of the literals.
    std::copy_n("####", 4, rom.begin() + kOffGameCode);
    std::copy_n("00", 2, rom.begin() + kOffMaker);
    rom[kOffUnit] = 0;  // plain DS
    rom[kOffSeed] = 0;
    // Based on the whole image including the banner slot, so the capacity also satisfies the check
    // against the total used size.
    rom[kOffCapacity] = capacityFor(total);
    rom[kOffRegion] = 0;
    rom[kOffVersion] = 0;
    rom[kOffAutostart] = 0;
    put32(rom, kOffArm9, arm9Offset);
    // Entry point and load address are the same, so each binary must begin with its startup code.
    // The same holds for ARM7 below.
    put32(rom, kOffArm9 + 4, kArm9Ram);
    put32(rom, kOffArm9 + 8, kArm9Ram);
    put32(rom, kOffArm9 + 12, arm9Size);
    put32(rom, kOffArm7, arm7Offset);
    put32(rom, kOffArm7 + 4, kArm7Ram);
    put32(rom, kOffArm7 + 8, kArm7Ram);
    put32(rom, kOffArm7 + 12, arm7Size);
    // No file system and no overlays: 0x040..0x05F stay zero.
    put32(rom, kOffRomCtrl, kRomCtrlNormal);
    put32(rom, kOffRomCtrlKey1, kRomCtrlKey1);
    put32(rom, kOffBanner, bannerOffset);
    // No secure area (the ARM9 binary starts at 0x8000), so its CRC stays zero.
    put16(rom, kOffSecureDelay, kSecureAreaDelay);
    // Auto-load hooks and the secure-area-disable word stay zero.
    put32(rom, kOffTotalSize, total);
    put32(rom, kOffHeaderSize, kHeaderAreaSize);
    // The logo area stays zero; its CRC is the one of those zeros.
    put16(rom, kOffLogoCrc, crc16(std::span(rom).subspan(kLogoBegin, kLogoEnd - kLogoBegin)));
    // Has to be the last write to the header before 0x15E, because it covers all of it, the logo
    // CRC included. A field added later must be set above this line.
    put16(rom, kOffHeaderCrc, crc16(std::span(rom).subspan(0, kOffHeaderCrc)));

    // Banner.
    const std::size_t b = bannerOffset;
    put16(rom, b + kBanVersion, 0x0001);
    const auto bitmap = encodeIconBitmap(input.icon);
    std::copy(bitmap.begin(), bitmap.end(),
              rom.begin() + static_cast<std::ptrdiff_t>(b + kBanBitmap));
    for (std::size_t i = 0; i < 16; ++i) put16(rom, b + kBanPalette + 2 * i, input.icon.palette[i]);
    // The same text goes into each language slot, so the title does not depend on the console's
    // language setting. ASCII characters become 16-bit units with a zero high byte, and the zeros
    // left behind them end the text.
    for (std::size_t slot = 0; slot < kTitleSlots; ++slot) {
        const std::size_t at = b + kBanTitles + slot * kBanTitleBytes;
        for (std::size_t i = 0; i < text.size(); ++i)
            put16(rom, at + 2 * i, static_cast<std::uint8_t>(text[i]));
    }
    // Comes after bitmap, palette and titles, since it covers all three. The version and the CRC
    // field itself are outside the range.
    put16(rom, b + kBanCrc,
          crc16(std::span(rom).subspan(b + kBanCrcBegin, kBanCrcEnd - kBanCrcBegin)));
    // Fills the rest of the slot behind the banner data with 0xFF. The banner CRC does not reach
    // these bytes.
    std::fill(rom.begin() + static_cast<std::ptrdiff_t>(b + kBannerSize), rom.end(), 0xFF);
    return rom;
}

// ---------------------------------------------------------------------------

Image parseImage(std::span<const std::uint8_t> file) {
    // Must come before parseHeader and the two CRC ranges, which read fixed positions without
    // checking the length.
    if (file.size() < kHeaderBytes) {
        throw Error("the file is " + std::to_string(file.size()) + " bytes, too short for a " +
                    hex(kHeaderBytes) + "-byte header");
    }
    Image img;
    img.fileSize = file.size();
    img.header = parseHeader(file);
    img.computedHeaderCrc = crc16(file.subspan(0, kOffHeaderCrc));
    img.computedLogoCrc = crc16(file.subspan(kLogoBegin, kLogoEnd - kLogoBegin));
    const Header& h = img.header;
    // The offsets and sizes come from the file itself, so region tests them against its real
    // length. An image whose binaries are cut off ends here with an Error and never reaches
    // checkImage.
    img.arm9 = region(file, h.arm9RomOffset, h.arm9Size, "the ARM9 binary");
    img.arm7 = region(file, h.arm7RomOffset, h.arm7Size, "the ARM7 binary");
    // Offset zero means that there is no banner; the optional then stays empty and callers have to
    // test it. Any other offset needs a complete banner inside the file.
    if (h.bannerOffset != 0) {
        const auto raw = region(file, h.bannerOffset, kBannerSize, "the banner");
        const std::span<const std::uint8_t> bn(raw);
        Banner banner;
        banner.version = get16(bn, kBanVersion);
        banner.crc = get16(bn, kBanCrc);
        banner.icon = decodeIcon(bn.subspan(kBanBitmap, 0x200), bn.subspan(kBanPalette, 0x20));
        for (std::size_t slot = 0; slot < kTitleSlots; ++slot) {
            std::u16string& t = banner.titles[slot];
            for (std::size_t i = 0; i < kBanTitleBytes / 2; ++i) {
                // A title ends at the first zero unit or after 128 units, so a slot filled to the
                // end needs no terminator.
                const std::uint16_t unit = get16(bn, kBanTitles + slot * kBanTitleBytes + 2 * i);
                if (unit == 0) break;
                t.push_back(static_cast<char16_t>(unit));
            }
        }
        // The same range is used whatever version the banner states. The stored CRC is kept next
        // to it and compared later.
        img.computedBannerCrc = crc16(bn.subspan(kBanCrcBegin, kBanCrcEnd - kBanCrcBegin));
        img.banner = std::move(banner);
    }
    return img;
}

// Reports all problems instead of stopping at the first, in a fixed order; an empty list means
// that the rules hold. It relies on parseImage having filled in the computed CRCs and the file
// size.
std::vector<std::string> checkImage(const Image& img) {
    std::vector<std::string> bad;
    const Header& h = img.header;
    // The message argument is built even when the test passes, so its expression must be valid for
    // good values too.
    auto need = [&bad](bool ok, std::string message) {
        if (!ok) bad.push_back(std::move(message));
    };
    auto in = [](std::uint64_t v, std::uint64_t lo, std::uint64_t hi) {
        return v >= lo && v <= hi;
    };

    need(h.headerCrc == img.computedHeaderCrc, "header CRC " + hex(h.headerCrc) +
                                                   " does not match the computed " +
                                                   hex(img.computedHeaderCrc));
    // A stored zero is accepted as "no logo CRC"; any other value has to match the logo bytes.
    need(h.logoCrc == img.computedLogoCrc || h.logoCrc == 0, "logo CRC " + hex(h.logoCrc) +
                                                                 " is neither 0 nor the computed " +
                                                                 hex(img.computedLogoCrc));

    need(!h.gameTitle.empty() && std::all_of(h.gameTitle.begin(), h.gameTitle.end(), printable),
         "the game title is empty or not printable ASCII (padding must be trailing zeros)");
    need(std::all_of(h.gameCode.begin(), h.gameCode.end(), printable),
         "the game code is not printable ASCII");
    need(std::all_of(h.makerCode.begin(), h.makerCode.end(), printable),
         "the maker code is not printable ASCII");
    need(h.unitCode == 0 || h.unitCode == 2 || h.unitCode == 3,
         "unit code " + hex(h.unitCode) + " is not 0, 2 or 3");
    need(h.encryptionSeed <= 7, "encryption seed select " + hex(h.encryptionSeed) + " is above 7");
    need(h.headerSize == kHeaderAreaSize, "header size " + hex(h.headerSize) + " is not 0x4000");

    // ARM9: ROM offset 0x4000 and up on a 0x1000 boundary, loaded into main RAM.
    need(h.arm9RomOffset >= 0x4000, "ARM9 ROM offset " + hex(h.arm9RomOffset) + " is below 0x4000");
    need(h.arm9RomOffset % 0x1000 == 0,
         "ARM9 ROM offset " + hex(h.arm9RomOffset) + " is not a multiple of 0x1000");
    need(h.arm9Size > 0, "the ARM9 binary is empty");
    need(h.arm9Size <= kArm9MaxSize, "ARM9 size " + hex(h.arm9Size) + " is above 0x3BFE00");
    // The end is summed in 64 bits so that a huge size cannot wrap into range. A load address
    // equal to the end of the area passes only with size zero, which is already reported above.
    need(in(h.arm9Ram, kArm9Ram, kArm9AreaEnd) &&
             static_cast<std::uint64_t>(h.arm9Ram) + h.arm9Size <= kArm9AreaEnd,
         "ARM9 load area " + hex(h.arm9Ram) + "+" + hex(h.arm9Size) +
             " is not inside 0x2000000..0x23BFE00");
    // The end is exclusive: for a binary at 0x2000000 with size 0x100, the last valid entry is
    // 0x20000FF. An empty binary has no valid entry at all.
    need(h.arm9Entry >= h.arm9Ram &&
             h.arm9Entry < static_cast<std::uint64_t>(h.arm9Ram) + h.arm9Size,
         "ARM9 entry " + hex(h.arm9Entry) + " is not inside the loaded ARM9 binary");
    if (in(h.arm9RomOffset, 0x4000, 0x7FFF)) {
        // A secure area without its ID: the console overwrites its first 2 KiB.
        const std::size_t n = std::min<std::size_t>(img.arm9.size(), 0x800);
        need(allZero(std::span(img.arm9).first(n)),
             "the ARM9 binary starts in the secure area but its first 0x800 bytes are not zero");
    }

    // ARM7: ROM offset 0x8000 and up, loaded into main RAM or ARM7 work RAM.
    need(h.arm7RomOffset >= 0x8000, "ARM7 ROM offset " + hex(h.arm7RomOffset) + " is below 0x8000");
    need(h.arm7RomOffset % kBlockAlign == 0,
         "ARM7 ROM offset " + hex(h.arm7RomOffset) + " is not a multiple of 0x200");
    need(h.arm7Size > 0, "the ARM7 binary is empty");
    const std::uint64_t arm7End = static_cast<std::uint64_t>(h.arm7Ram) + h.arm7Size;
    // Start and end must lie in the same area; a binary that begins in one and ends elsewhere
    // counts as being in neither.
    const bool arm7InMain = in(h.arm7Ram, kArm9Ram, kArm9AreaEnd) && arm7End <= kArm9AreaEnd;
    const bool arm7InWram = in(h.arm7Ram, kArm7Ram, kArm7WramEnd) && arm7End <= kArm7WramEnd;
    need(arm7InMain || arm7InWram,
         "ARM7 load area " + hex(h.arm7Ram) + "+" + hex(h.arm7Size) +
             " is inside neither 0x2000000..0x23BFE00 nor 0x37F8000..0x3807E00");
    need(h.arm7Entry >= h.arm7Ram && h.arm7Entry < arm7End,
         "ARM7 entry " + hex(h.arm7Entry) + " is not inside the loaded ARM7 binary");
    // An ARM7 binary in work RAM cannot collide with ARM9, whose load area has to be in main RAM,
    // so the overlap test is limited to this case.
    if (arm7InMain) {
        const std::uint64_t arm9End = static_cast<std::uint64_t>(h.arm9Ram) + h.arm9Size;
        // Ends are exclusive, so binaries that touch without sharing a byte are fine.
        need(arm7End <= h.arm9Ram || h.arm7Ram >= arm9End,
             "the ARM9 and ARM7 load areas overlap in main RAM");
    }

    // Where things are in the ROM.
    struct Span {
        const char* name;
        std::uint64_t begin, end;
    };
    // Ends are computed in 64 bits for the same reason as in region. The banner joins the list
    // only if the header gives it an offset.
    std::vector<Span> spans{
        {"ARM9 binary", h.arm9RomOffset, std::uint64_t{h.arm9RomOffset} + h.arm9Size},
        {"ARM7 binary", h.arm7RomOffset, std::uint64_t{h.arm7RomOffset} + h.arm7Size}};
    if (h.bannerOffset != 0) {
        need(h.bannerOffset >= 0x8000, "banner offset " + hex(h.bannerOffset) + " is below 0x8000");
        spans.push_back({"banner", h.bannerOffset, std::uint64_t{h.bannerOffset} + kBannerSize});
    }
    for (std::size_t i = 0; i < spans.size(); ++i) {
        need(spans[i].end <= h.totalUsedRomSize,
             std::string("the ") + spans[i].name + " ends past the total used ROM size");
        // Starting at i + 1 tests each pair once and never compares a part with itself.
        for (std::size_t j = i + 1; j < spans.size(); ++j) {
            need(spans[i].end <= spans[j].begin || spans[j].end <= spans[i].begin,
                 std::string("the ") + spans[i].name + " and the " + spans[j].name +
                     " overlap in the ROM");
        }
    }
    struct Table {
        const char* name;
        std::uint32_t offset, size;
    };
    const Table tables[] = {{"file name table", h.fntOffset, h.fntSize},
                            {"file allocation table", h.fatOffset, h.fatSize},
                            {"ARM9 overlay table", h.arm9OverlayOffset, h.arm9OverlaySize},
                            {"ARM7 overlay table", h.arm7OverlayOffset, h.arm7OverlaySize}};
    for (const Table& t : tables) {
        // An unused table has size zero and passes whatever its offset says, as in the images
        // built here.
        need(t.size == 0 || std::uint64_t{t.offset} + t.size <= h.totalUsedRomSize,
             std::string("the ") + t.name + " ends past the total used ROM size");
    }
    need(h.totalUsedRomSize <= img.fileSize, "total used ROM size " + hex(h.totalUsedRomSize) +
                                                 " is past the end of the " + hex(img.fileSize) +
                                                 "-byte file");
    // The limit is tested first, so a capacity byte of, say, 200 never reaches the shift, which
    // would be undefined from 64 up.
    need(h.deviceCapacity <= kMaxCapacity &&
             (kCapacityUnit << h.deviceCapacity) >= h.totalUsedRomSize,
         "device capacity " + std::to_string(h.deviceCapacity) + " does not hold " +
             hex(h.totalUsedRomSize) + " bytes");

    if (img.banner) {
        const Banner& bn = *img.banner;
        need(bn.version == 0x0001 || bn.version == 0x0002 || bn.version == 0x0003 ||
                 bn.version == 0x0103,
             "banner version " + hex(bn.version) + " is unknown");
        need(bn.crc == img.computedBannerCrc, "banner CRC " + hex(bn.crc) +
                                                  " does not match the computed " +
                                                  hex(img.computedBannerCrc));
        // Gives one message per offending entry, so a palette with three such colours adds three
        // problems.
        for (std::uint16_t c : bn.icon.palette)
            need(c <= 0x7FFF, "icon palette entry " + hex(c) + " has bit 15 set");
    }
    return bad;
}

// For display on a terminal: line breaks and printable ASCII stay, any other 16-bit unit becomes a
// question mark. A character stored as a surrogate pair therefore shows as two.
std::string toAscii(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out.push_back(c == u'\n' || (c >= 0x20 && c <= 0x7E) ? static_cast<char>(c) : '?');
    return out;
}

}  // namespace ndsrom
