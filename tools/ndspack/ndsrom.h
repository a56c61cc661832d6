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

// Anything wrong with the input of build_image() or parse_image().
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
std::array<std::uint8_t, 0x200> encode_icon_bitmap(const art::Icon& icon);
art::Icon decode_icon(std::span<const std::uint8_t> bitmap512,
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
std::string banner_text(const BuildInput& input);

// Builds the whole image. Throws Error when an input cannot go into a valid image
// (empty or oversized binary, empty or non-ASCII title, text too long, ...).
std::vector<std::uint8_t> build_image(const BuildInput& input);

// ---------------------------------------------------------------------------
// Reading

struct Header {
    std::string game_title;  // the 12 bytes, trailing zeros dropped
    std::string game_code;   // 4 bytes as stored
    std::string maker_code;  // 2 bytes as stored
    std::uint8_t unit_code = 0;
    std::uint8_t encryption_seed = 0;
    std::uint8_t device_capacity = 0;
    std::uint8_t region = 0;
    std::uint8_t rom_version = 0;
    std::uint8_t autostart = 0;
    std::uint32_t arm9_rom_offset = 0, arm9_entry = 0, arm9_ram = 0, arm9_size = 0;
    std::uint32_t arm7_rom_offset = 0, arm7_entry = 0, arm7_ram = 0, arm7_size = 0;
    std::uint32_t fnt_offset = 0, fnt_size = 0, fat_offset = 0, fat_size = 0;
    std::uint32_t arm9_overlay_offset = 0, arm9_overlay_size = 0;
    std::uint32_t arm7_overlay_offset = 0, arm7_overlay_size = 0;
    std::uint32_t rom_ctrl_normal = 0, rom_ctrl_key1 = 0;
    std::uint32_t banner_offset = 0;
    std::uint16_t secure_area_crc = 0, secure_area_delay = 0;
    std::uint32_t arm9_autoload_hook = 0, arm7_autoload_hook = 0;
    std::uint64_t secure_area_disable = 0;
    std::uint32_t total_used_rom_size = 0;
    std::uint32_t header_size = 0;
    std::uint16_t logo_crc = 0;
    std::uint16_t header_crc = 0;
    bool logo_area_zero = false;  // 0x0C0..0x15B all zero
    bool reserved_zero = false;   // 0x015..0x01C, 0x088..0x0BF, 0x160..0x1FF all zero
};

struct Banner {
    std::uint16_t version = 0;
    std::uint16_t crc = 0;
    art::Icon icon;
    std::array<std::u16string, kTitleSlots> titles;  // up to the first 0 unit
};

struct Image {
    std::size_t file_size = 0;
    Header header;
    std::uint16_t computed_header_crc = 0;  // over 0x000..0x15D
    std::uint16_t computed_logo_crc = 0;    // over 0x0C0..0x15B
    std::optional<Banner> banner;           // absent when the banner offset is 0
    std::uint16_t computed_banner_crc = 0;  // over banner 0x020..0x83F (when present)
    std::vector<std::uint8_t> arm9;         // the bytes the header points at
    std::vector<std::uint8_t> arm7;
};

// Reads the fields of an image. Throws Error when the file is too short to hold a
// header or when a binary or the banner lies (partly) outside the file; anything
// else questionable is left to check_image().
Image parse_image(std::span<const std::uint8_t> file);

// Every way in which the image breaks the header's rules (ranges, alignment,
// overlaps, sizes, CRCs). Empty when all is well.
std::vector<std::string> check_image(const Image& image);

// A title slot as plain text (non-ASCII units shown as '?').
std::string to_ascii(const std::u16string& text);

}  // namespace ndsrom
