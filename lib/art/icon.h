#pragma once
// The game's art: its icon, the picture of the cartridge banner, of the window and of the desktop
// launcher, as palette indices, and its colours as the screens and the picture files hold them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace art {

// A malformed picture or an impossible scale.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Icon: 32x32 pixels, each a palette index 0..15; index 0 is transparent.

inline constexpr int kIconSide = 32;

struct Icon {
    std::array<std::uint8_t, kIconSide * kIconSide> pixels{};  // row-major, y * 32 + x
    std::array<std::uint16_t, 16> palette{};                   // BGR555 (bit 15 clear)

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * kIconSide + x)];
    }
    bool operator==(const Icon&) const = default;
};

// One palette entry of a picture: the character that stands for it and its
// colour as 0xRRGGBB (reduced to 5 bits per channel when stored).
struct PictureColour {
    char symbol;
    std::uint32_t rgb;
};

// Makes an icon from a picture: 32 rows of 32 characters, each character being
// the symbol of one entry of `colours` (entry i becomes palette index i; entry 0
// is the transparent one). At most 16 colours. Throws Error on a malformed picture.
Icon iconFromPicture(std::span<const std::string_view> rows,
                     std::span<const PictureColour> colours);

// The icon of plinthwaveorchid (drawn in game_icon.cpp).
const Icon& gameIcon();

// BGR555 to 8-bit-per-channel RGB, each 5-bit channel c widened to (c << 3) | (c >> 2).
std::array<std::uint8_t, 3> bgr555ToRgb(std::uint16_t colour);
std::uint16_t rgbToBgr555(std::uint32_t rgb);

// The icon as 8-bit red, green, blue and alpha, row by row, `scale` pixels a side per icon pixel
// (nearest-neighbour, so the pixels stay sharp); transparent pixels get alpha 0.
std::vector<std::uint8_t> iconToRgba(const Icon& icon, int scale);

// A square picture of any side in the same form as iconFromPicture takes (rows of symbols of
// `colours`), as RGBA enlarged `scale` times like iconToRgba. Throws Error on a malformed
// picture.
std::vector<std::uint8_t> pictureToRgba(std::span<const std::string_view> rows,
                                        std::span<const PictureColour> colours, int scale);

// The game's icon for the desktop, `size` pixels a side: of its drawings (16 and 24 pixels a
// side, drawn apart so that the smallest stay readable, and the banner's 32) the largest whose
// side divides `size`, enlarged nearest-neighbour. Throws Error when none divides it.
std::vector<std::uint8_t> desktopIconRgba(int size);

// A binary PPM (P6) of the icon, `scale` screen pixels per icon pixel;
// transparent pixels come out as `background` (0xRRGGBB).
std::string iconToPpm(const Icon& icon, int scale = 1, std::uint32_t background = 0xFFFFFF);

}  // namespace art
