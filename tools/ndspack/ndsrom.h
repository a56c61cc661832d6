// ndsrom: builds and reads DS cartridge images (.nds) for plinthwaveorchid.
//
// Host-side code, standard library only. An image made here is laid out as
//
//   0x0000  header (0x200 bytes written, the rest of the 0x4000 header area and
//           everything up to 0x8000 zero)
//   0x8000  ARM9 binary          (no secure area: nothing lives below 0x8000)
//   ....    ARM7 binary          (next 0x200 boundary after the ARM9 binary)
//   ....    icon/title banner    (next 0x200 boundary, 0x840 bytes, then 0xFF
//                                 up to the next 0x200 boundary)
//
// and the file ends right after the banner's padding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "icon.h"

namespace ndsrom {

// Anything wrong with the input of buildImage() or parseImage().
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// CRC-16 the way the console computes it: reflected polynomial 0xA001,
// processed least significant bit first, no final inversion.
std::uint16_t crc16(std::span<const std::uint8_t> data, std::uint16_t initial = 0xFFFF);

// ---------------------------------------------------------------------------
// Layout constants

inline constexpr std::uint32_t kHeaderBytes = 0x200;       // header bytes with content
inline constexpr std::uint32_t kHeaderAreaSize = 0x4000;   // value stored at 0x84
inline constexpr std::uint32_t kArm9RomOffset = 0x8000;    // first byte past the secure area
inline constexpr std::uint32_t kBlockAlign = 0x200;        // ARM7 and banner alignment
inline constexpr std::uint32_t kArm9Ram = 0x02000000;      // main RAM
inline constexpr std::uint32_t kArm7Ram = 0x037F8000;      // ARM7-side work RAM
inline constexpr std::uint32_t kArm9AreaEnd = 0x023BFE00;  // ARM9 code must end by here
inline constexpr std::uint32_t kArm7WramEnd = 0x03807E00;  // ARM7 code in WRAM must end by here
inline constexpr std::uint32_t kArm9MaxSize = kArm9AreaEnd - kArm9Ram;  // 0x3BFE00
inline constexpr std::uint32_t kArm7MaxSize = kArm7WramEnd - kArm7Ram;  // 0xFE00
inline constexpr std::uint32_t kBannerSize = 0x840;                     // version 1 banner
inline constexpr std::uint32_t kBannerSlot = 0xA00;  // banner rounded up to 0x200
inline constexpr std::size_t kTitleSlots = 6;        // languages in a version 1 banner
inline constexpr std::size_t kTitleMaxChars = 127;   // 0x100 bytes, one unit kept for the 0 end
inline constexpr std::uint32_t kRomCtrlNormal = 0x00586000;  // usual cart bus setting, data reads
inline constexpr std::uint32_t kRomCtrlKey1 = 0x001808F8;    // usual cart bus setting, KEY1 reads
inline constexpr std::uint16_t kSecureAreaDelay = 0x051E;    // 10 ms

// ---------------------------------------------------------------------------
// The banner's icon

// The 0x200-byte tiled bitmap (4x4 tiles of 8x8 pixels, 4 bits a pixel, the
// left pixel of each pair in the low nibble) and its inverse.
std::array<std::uint8_t, 0x200> encodeIconBitmap(const art::Icon& icon);
art::Icon decodeIcon(std::span<const std::uint8_t> bitmap512,
                     std::span<const std::uint8_t> palette32);

// ---------------------------------------------------------------------------
// Building

struct BuildInput {
    std::vector<std::uint8_t> arm9;  // raw binary, runs at 0x02000000
    std::vector<std::uint8_t> arm7;  // raw binary, runs at 0x037F8000
    std::string title;      // first banner line; its upper case (12 chars) names the header
    std::string subtitle;   // optional second banner line
    std::string publisher;  // optional last banner line
    art::Icon icon;
};

// The text put into every banner title slot: the non-empty lines joined by '\n'.
std::string bannerText(const BuildInput& input);

// Builds the whole image. Throws Error when an input cannot go into a valid image
// (empty or oversized binary, empty or non-ASCII title, text too long, ...).
std::vector<std::uint8_t> buildImage(const BuildInput& input);

// ---------------------------------------------------------------------------
// Reading

struct Header {
    std::string gameTitle;  // the 12 bytes, trailing zeros dropped
    std::string gameCode;   // 4 bytes as stored
    std::string makerCode;  // 2 bytes as stored
    std::uint8_t unitCode = 0;
    std::uint8_t encryptionSeed = 0;
    std::uint8_t deviceCapacity = 0;
    std::uint8_t region = 0;
    std::uint8_t romVersion = 0;
    std::uint8_t autostart = 0;
    std::uint32_t arm9RomOffset = 0, arm9Entry = 0, arm9Ram = 0, arm9Size = 0;
    std::uint32_t arm7RomOffset = 0, arm7Entry = 0, arm7Ram = 0, arm7Size = 0;
    std::uint32_t fntOffset = 0, fntSize = 0, fatOffset = 0, fatSize = 0;
    std::uint32_t arm9OverlayOffset = 0, arm9OverlaySize = 0;
    std::uint32_t arm7OverlayOffset = 0, arm7OverlaySize = 0;
    std::uint32_t romCtrlNormal = 0, romCtrlKey1 = 0;
    std::uint32_t bannerOffset = 0;
    std::uint16_t secureAreaCrc = 0, secureAreaDelay = 0;
    std::uint32_t arm9AutoloadHook = 0, arm7AutoloadHook = 0;
    std::uint64_t secureAreaDisable = 0;
    std::uint32_t totalUsedRomSize = 0;
    std::uint32_t headerSize = 0;
    std::uint16_t logoCrc = 0;
    std::uint16_t headerCrc = 0;
    bool logoAreaZero = false;  // 0x0C0..0x15B all zero
    bool reservedZero = false;  // 0x015..0x01C, 0x088..0x0BF, 0x160..0x1FF all zero
};

struct Banner {
    std::uint16_t version = 0;
    std::uint16_t crc = 0;
    art::Icon icon;
    std::array<std::u16string, kTitleSlots> titles;  // up to the first 0 unit
};

struct Image {
    std::size_t fileSize = 0;
    Header header;
    std::uint16_t computedHeaderCrc = 0;  // over 0x000..0x15D
    std::uint16_t computedLogoCrc = 0;    // over 0x0C0..0x15B
    std::optional<Banner> banner;         // absent when the banner offset is 0
    std::uint16_t computedBannerCrc = 0;  // over banner 0x020..0x83F (when present)
    std::vector<std::uint8_t> arm9;       // the bytes the header points at
    std::vector<std::uint8_t> arm7;
};

// Reads the fields of an image. Throws Error when the file is too short to hold a
// header or when a binary or the banner lies (partly) outside the file; anything
// else questionable is left to checkImage().
Image parseImage(std::span<const std::uint8_t> file);

// Every way in which the image breaks the header's rules (ranges, alignment,
// overlaps, sizes, CRCs). Empty when all is well.
std::vector<std::string> checkImage(const Image& image);

// A title slot as plain text (non-ASCII units shown as '?').
std::string toAscii(const std::u16string& text);

}  // namespace ndsrom
