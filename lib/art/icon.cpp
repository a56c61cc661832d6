#include "icon.h"

#include <algorithm>

namespace art {

std::array<std::uint8_t, 3> bgr555_to_rgb(std::uint16_t colour) {
    auto widen = [](unsigned c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); };
    return {widen(colour & 31u), widen((colour >> 5) & 31u), widen((colour >> 10) & 31u)};
}

std::uint16_t rgb_to_bgr555(std::uint32_t rgb) {
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<std::uint16_t>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10));
}

Icon icon_from_picture(std::span<const std::string_view> rows,
                       std::span<const PictureColour> colours) {
    if (colours.empty() || colours.size() > 16)
        throw Error("an icon picture needs 1 to 16 colours");
    Icon icon;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (colours[j].symbol == colours[i].symbol) {
                throw Error(std::string("icon colour symbol '") + colours[i].symbol +
                            "' is used twice");
            }
        }
        icon.palette[i] = rgb_to_bgr555(colours[i].rgb);
    }
    if (rows.size() != kIconSide)
        throw Error("an icon picture has 32 rows, not " + std::to_string(rows.size()));
    for (int y = 0; y < kIconSide; ++y) {
        const std::string_view row = rows[static_cast<std::size_t>(y)];
        if (row.size() != kIconSide) {
            throw Error("icon row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                        " characters, not 32");
        }
        for (int x = 0; x < kIconSide; ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            auto it = std::find_if(colours.begin(), colours.end(),
                                   [c](const PictureColour& p) { return p.symbol == c; });
            if (it == colours.end()) {
                throw Error(std::string("icon row ") + std::to_string(y) + " column " +
                            std::to_string(x) + ": no colour for '" + c + "'");
            }
            icon.pixels[static_cast<std::size_t>(y * kIconSide + x)] =
                static_cast<std::uint8_t>(it - colours.begin());
        }
    }
    return icon;
}

std::vector<std::uint8_t> icon_to_rgba(const Icon& icon, int scale) {
    if (scale < 1 || scale > 64) throw Error("icon scale must be 1 to 64");
    const int side = kIconSide * scale;
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(side * side * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::uint8_t index = icon.at(x / scale, y / scale);
            const auto rgb = bgr555_to_rgb(icon.palette[index]);
            out.insert(out.end(), rgb.begin(), rgb.end());
            out.push_back(index == 0 ? 0 : 0xFF);
        }
    }
    return out;
}

std::string icon_to_ppm(const Icon& icon, int scale, std::uint32_t background) {
    const std::vector<std::uint8_t> rgba = icon_to_rgba(icon, scale);
    const int side = kIconSide * scale;
    std::string out = "P6\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
    const std::array<char, 3> bg{static_cast<char>(background >> 16),
                                 static_cast<char>(background >> 8), static_cast<char>(background)};
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i + 3] == 0) {
            out.append(bg.data(), 3);
        } else {
            out.append(reinterpret_cast<const char*>(&rgba[i]), 3);
        }
    }
    return out;
}

}  // namespace art
