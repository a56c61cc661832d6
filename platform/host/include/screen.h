#pragma once
// A composed screen: 256 x 192 pixels in the panel's BGR555 (bit 15 unused), row-major.
#include <array>
#include <cstdint>

namespace nds {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
using Screen = std::array<uint16_t, kScreenWidth * kScreenHeight>;

// 8-bit channels of a BGR555 colour, each 5-bit level times 8 (as the emulator shows them).
struct Rgb {
    uint8_t r, g, b;
};
inline Rgb toRgb(uint16_t c) {
    return {uint8_t((c & 31) << 3), uint8_t(((c >> 5) & 31) << 3), uint8_t(((c >> 10) & 31) << 3)};
}

}  // namespace nds
