/*
 * Turns pictures drawn as rows of characters into a 16-colour indexed icon, and either form into
 * pixels for output. Colours are reduced to 15-bit palette entries and each character becomes an
 * index into them; both RGBA routes then share one enlarging step, which widens the colours again.
 * The first colour given is the transparent one, whatever its symbol. Malformed pictures and
 * palettes end in a thrown Error.
 */
#include "icon.h"

#include <algorithm>

namespace art {

std::array<std::uint8_t, 3> bgr555ToRgb(std::uint16_t colour) {
    // Repeating the top three bits at the bottom stretches 0..31 over the full 0..255: 31 gives
    // 248 | 7 = 255, where the shift alone would stop at 248.
    auto widen = [](unsigned c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); };
    return {widen(colour & 31u), widen((colour >> 5) & 31u), widen((colour >> 10) & 31u)};
}

// Red lands in the lowest five bits, and each channel loses its low three: 0xF89828 becomes 31,
// 19, 5, packed as 0x167F, and widens back to 255, 156, 41.
std::uint16_t rgbToBgr555(std::uint32_t rgb) {
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<std::uint16_t>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10));
}

namespace {

std::array<std::uint16_t, 16> paletteOf(std::span<const PictureColour> colours) {
    if (colours.empty() || colours.size() > 16)
        throw Error("an icon picture needs 1 to 16 colours");
    // Entries past the given colours stay zero.
    std::array<std::uint16_t, 16> palette{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The lookup in indicesOf stops at the first match, so a second colour with the same
        // symbol could never be drawn.
        for (std::size_t j = 0; j < i; ++j) {
            if (colours[j].symbol == colours[i].symbol) {
                throw Error(std::string("icon colour symbol '") + colours[i].symbol +
                            "' is used twice");
            }
        }
        palette[i] = rgbToBgr555(colours[i].rgb);
    }
    return palette;
}

// The palette index of each pixel of a square picture of `side` rows of `side` characters.
std::vector<std::uint8_t> indicesOf(std::span<const std::string_view> rows,
                                    std::span<const PictureColour> colours, int side) {
    const std::string sides = std::to_string(side);
    if (rows.size() != static_cast<std::size_t>(side))
        throw Error("an icon picture has " + sides + " rows, not " + std::to_string(rows.size()));
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(side * side));
    for (int y = 0; y < side; ++y) {
        const std::string_view row = rows[static_cast<std::size_t>(y)];
        if (row.size() != static_cast<std::size_t>(side)) {
            throw Error("icon row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                        " characters, not " + sides);
        }
        for (int x = 0; x < side; ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            auto it = std::find_if(colours.begin(), colours.end(),
                                   [c](const PictureColour& p) { return p.symbol == c; });
            if (it == colours.end()) {
                throw Error(std::string("icon row ") + std::to_string(y) + " column " +
                            std::to_string(x) + ": no colour for '" + c + "'");
            }
            // The position in `colours` is also the position in the palette, as paletteOf keeps
            // the order.
            pixels.push_back(static_cast<std::uint8_t>(it - colours.begin()));
        }
    }
    return pixels;
}

// Palette indices, `side` a row, as RGBA enlarged `scale` times; index 0 is transparent.
std::vector<std::uint8_t> indicesToRgba(std::span<const std::uint8_t> pixels, int side,
                                        const std::array<std::uint16_t, 16>& palette, int scale) {
    if (scale < 1 || scale > 64) throw Error("icon scale must be 1 to 64");
    const int outSide = side * scale;
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(outSide * outSide * 4));
    for (int y = 0; y < outSide; ++y) {
        for (int x = 0; x < outSide; ++x) {
            const std::uint8_t index =
                pixels[static_cast<std::size_t>((y / scale) * side + x / scale)];
            const auto rgb = bgr555ToRgb(palette[index]);
            out.insert(out.end(), rgb.begin(), rgb.end());
            // A transparent pixel still carries its palette colour; only the alpha marks it.
            out.push_back(index == 0 ? 0 : 0xFF);
        }
    }
    return out;
}

}  // namespace

Icon iconFromPicture(std::span<const std::string_view> rows,
                     std::span<const PictureColour> colours) {
    Icon icon;
    icon.palette = paletteOf(colours);
    const std::vector<std::uint8_t> pixels = indicesOf(rows, colours, kIconSide);
    // indicesOf has thrown unless it holds exactly kIconSide * kIconSide entries.
    std::copy(pixels.begin(), pixels.end(), icon.pixels.begin());
    return icon;
}

std::vector<std::uint8_t> iconToRgba(const Icon& icon, int scale) {
    return indicesToRgba(icon.pixels, kIconSide, icon.palette, scale);
}

std::vector<std::uint8_t> pictureToRgba(std::span<const std::string_view> rows,
                                        std::span<const PictureColour> colours, int scale) {
    const std::array<std::uint16_t, 16> palette = paletteOf(colours);
    const int side = static_cast<int>(rows.size());
    return indicesToRgba(indicesOf(rows, colours, side), side, palette, scale);
}

std::string iconToPpm(const Icon& icon, int scale, std::uint32_t background) {
    const std::vector<std::uint8_t> rgba = iconToRgba(icon, scale);
    const int side = kIconSide * scale;
    std::string out = "P6\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
    const std::array<char, 3> bg{static_cast<char>(background >> 16),
                                 static_cast<char>(background >> 8), static_cast<char>(background)};
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // PPM has no alpha channel, and alpha here is only 0 or 255, so the background replaces a
        // pixel whole and nothing is blended.
        if (rgba[i + 3] == 0) {
            out.append(bg.data(), 3);
        } else {
            out.append(reinterpret_cast<const char*>(&rgba[i]), 3);
        }
    }
    return out;
}

}  // namespace art
