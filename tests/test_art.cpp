// Tests of the game's art: the icon drawn as a picture, its colours, and the pictures made of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "icon.h"

namespace {

// Starts from one picture that parses, then spoils copies of it or of its colour list and expects
// each to be refused.
TEST(GameArt, PictureParsingRejectsBadPictures) {
    const std::vector<art::PictureColour> colours{{'.', 0}, {'#', 0xFFFFFF}, {'r', 0xFF0000}};
    std::vector<std::string> good(32, std::string(32, '.'));
    // Rows come first here but x comes first in Icon::at, so good[3][4] is read back as at(4, 3).
    good[3][4] = '#';
    good[31][0] = 'r';
    auto parse = [&](const std::vector<std::string>& rows,
                     const std::vector<art::PictureColour>& cs) {
        // The views point into `rows`, which outlives the call, so nothing dangles while the
        // picture is parsed.
        std::vector<std::string_view> views(rows.begin(), rows.end());
        return art::iconFromPicture(views, cs);
    };
    const art::Icon icon = parse(good, colours);
    // A pixel holds the position of its symbol in the colour list: '.' is 0, '#' is 1 and 'r' is
    // 2.
    EXPECT_EQ(icon.at(4, 3), 1);
    EXPECT_EQ(icon.at(0, 31), 2);
    EXPECT_EQ(icon.at(5, 3), 0);
    EXPECT_EQ(icon.palette[1], 0x7FFF);
    // Red sits in the low five bits of a palette entry, so 0xFF0000 becomes 0x001F.
    EXPECT_EQ(icon.palette[2], 0x001F);

    auto too_few_rows = good;
    too_few_rows.pop_back();
    auto short_row = good;
    short_row[7].pop_back();
    auto unknown = good;
    unknown[9][9] = 'x';
    std::vector<art::PictureColour> twice = colours;
    // The second '#' has another colour, so the symbol would be ambiguous.
    twice.push_back({'#', 0x00FF00});
    std::vector<art::PictureColour> seventeen;
    for (char c = 'a'; c < 'a' + 17; ++c) seventeen.push_back({c, 0});
    EXPECT_THROW(parse(too_few_rows, colours), art::Error);
    EXPECT_THROW(parse(short_row, colours), art::Error);
    EXPECT_THROW(parse(unknown, colours), art::Error);
    EXPECT_THROW(parse(good, twice), art::Error);
    EXPECT_THROW(parse(good, seventeen), art::Error);
    EXPECT_THROW(parse(good, {}), art::Error);
}

TEST(GameArt, PpmAndColours) {
    EXPECT_EQ(art::bgr555ToRgb(0x7FFF), (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(art::bgr555ToRgb(0x001F), (std::array<std::uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(art::bgr555ToRgb(0x03E0), (std::array<std::uint8_t, 3>{0, 255, 0}));
    EXPECT_EQ(art::bgr555ToRgb(0x7C00), (std::array<std::uint8_t, 3>{0, 0, 255}));
    // Five bits are stretched over the whole range, not just shifted: 16 of 31 gives 132, where 16
    // * 8 would give 128, and 31 reaches 255.
    EXPECT_EQ(art::bgr555ToRgb(0x0010), (std::array<std::uint8_t, 3>{132, 0, 0}));
    // Each channel loses its low three bits: F8, 98 and 28 become 31, 19 and 5, and 5 * 1024 + 19
    // * 32 + 31 is 0x167F.
    EXPECT_EQ(art::rgbToBgr555(0xF89828), 0x167F);

    art::Icon icon;
    icon.palette[3] = 0x001F;
    icon.pixels[1 * 32 + 2] = 3;  // (2, 1) red, the rest transparent
    // At scale 2 the red pixel (2, 1) covers x 4 to 5 and y 2 to 3. Index 0 takes the background
    // colour, since PPM has no transparency.
    const std::string ppm = art::iconToPpm(icon, 2, 0x102030);
    const std::string head = "P6\n64 64\n255\n";
    ASSERT_EQ(ppm.size(), head.size() + 64 * 64 * 3);
    EXPECT_EQ(ppm.substr(0, head.size()), head);
    auto px = [&](int x, int y) {
        return ppm.substr(head.size() + static_cast<std::size_t>(y * 64 + x) * 3, 3);
    };
    // The explicit length 3 matters: without it the string would end at the first zero byte. This
    // and the next check take opposite corners of the red block, and (6, 2) lies just right of it.
    EXPECT_EQ(px(4, 2), std::string("\xFF\x00\x00", 3));
    EXPECT_EQ(px(5, 3), std::string("\xFF\x00\x00", 3));
    EXPECT_EQ(px(6, 2), std::string("\x10\x20\x30", 3));
    EXPECT_EQ(px(0, 0), std::string("\x10\x20\x30", 3));
    EXPECT_THROW(art::iconToPpm(icon, 0), art::Error);
}

// Works backwards from each output pixel: dividing its coordinates by the scale gives the icon
// pixel it must show. At scale 4, for instance, (13, 6) shows (3, 1).
TEST(GameArt, RgbaIsTheIconEnlargedNearestNeighbour) {
    const art::Icon& icon = art::gameIcon();
    for (int scale : {1, 2, 4, 8}) {
        const int side = 32 * scale;
        const std::vector<std::uint8_t> rgba = art::iconToRgba(icon, scale);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(side * side * 4)) << scale;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const std::uint8_t index = icon.at(x / scale, y / scale);
                const auto rgb = art::bgr555ToRgb(icon.palette[index]);
                const std::size_t at = static_cast<std::size_t>(y * side + x) * 4;
                ASSERT_EQ(rgba[at + 3], index == 0 ? 0 : 255) << scale << " " << x << "," << y;
                // For a clear pixel only the alpha is fixed; its colour bytes may be anything.
                if (index != 0) {
                    ASSERT_TRUE(std::equal(rgb.begin(), rgb.end(), &rgba[at]))
                        << scale << " " << x << "," << y;
                }
            }
        }
    }
    // The corners are clear, the field's border is not.
    const std::vector<std::uint8_t> big = art::iconToRgba(icon, 8);
    EXPECT_EQ(big[3], 0);
    // Byte 3 of a pixel is its alpha. Output pixel (16, 0) at scale 8 is icon pixel (2, 0), on the
    // top edge.
    EXPECT_EQ(big[(16 * 4) + 3], 255);
    EXPECT_THROW(art::iconToRgba(icon, 65), art::Error);
}

// Each desktop size is one of the drawings enlarged by a whole factor: blocks of factor × factor
// equal pixels. 16 and 24 are drawings of their own, not the banner's picture shrunk.
TEST(GameArt, DesktopIconsAreDrawingsEnlargedByWholeFactors) {
    struct Case {
        int size, factor;
    };
    std::vector<std::vector<std::uint8_t>> natural;  // each drawing at its own size
    // The order matters: the sizes with factor 1 fill `natural` in turn, so index 0 is the 16, 1
    // the 24 and 2 the 32. The checks after the loop use those indexes.
    for (const Case c : {Case{16, 1}, Case{24, 1}, Case{32, 1}, Case{48, 2}, Case{64, 2},
                         Case{128, 4}, Case{256, 8}}) {
        const std::vector<std::uint8_t> rgba = art::desktopIconRgba(c.size);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(c.size * c.size * 4)) << c.size;
        auto pixel = [&](int x, int y) {
            const auto at = rgba.begin() + static_cast<std::ptrdiff_t>((y * c.size + x) * 4);
            return std::vector<std::uint8_t>(at, at + 4);
        };
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                // Compares each pixel with the top left one of its block; at factor 2, (5, 3) is
                // held against (4, 2).
                ASSERT_EQ(pixel(x, y), pixel(x - x % c.factor, y - y % c.factor))
                    << c.size << ": " << x << "," << y;
            }
        }
        EXPECT_EQ(pixel(0, 0)[3], 0) << c.size;                      // a clear corner
        EXPECT_EQ(pixel(c.size / 2, c.size - 1)[3], 255) << c.size;  // the field's border
        if (c.factor == 1) natural.push_back(rgba);
    }
    // The 32 must be the very icon the game carries, not a separate drawing.
    EXPECT_EQ(natural[2], art::iconToRgba(art::gameIcon(), 1));
    // The 48 is the 24 doubled.
    const std::vector<std::uint8_t> big = art::desktopIconRgba(48);
    // One pixel from each 2 x 2 block is enough, because the loop above has already shown that the
    // blocks of the 48 are uniform.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_TRUE(std::equal(&natural[1][(y * 24 + x) * 4], &natural[1][(y * 24 + x) * 4 + 4],
                                   &big[(2 * y * 48 + 2 * x) * 4]));
    // A size with no drawing behind it must throw rather than give a nearest match.
    for (int size : {0, 8, 20, 40, -32}) EXPECT_THROW(art::desktopIconRgba(size), art::Error);
}

TEST(GameArt, PicturesOfAnySideMustBeSquareOfKnownSymbols) {
    const std::vector<art::PictureColour> colours{{'.', 0}, {'#', 0xFFFFFF}};
    const std::vector<std::string_view> square{"#..", ".#.", "..#"};
    // Three symbols a side at scale 2 make 6 x 6 pixels of four bytes, so pixel (x, y) starts at
    // (y * 6 + x) * 4.
    const std::vector<std::uint8_t> rgba = art::pictureToRgba(square, colours, 2);
    ASSERT_EQ(rgba.size(), 6u * 6u * 4u);
    EXPECT_EQ(rgba[3], 255);                    // (0, 0) white
    EXPECT_EQ(rgba[(1 * 6 + 1) * 4 + 3], 255);  // (1, 1) still the first pixel
    // Halving (2, 0) gives symbol (1, 0), a '.', which comes out clear although the list gives it
    // a colour.
    EXPECT_EQ(rgba[(0 * 6 + 2) * 4 + 3], 0);    // (2, 0) clear
    const std::vector<std::string_view> wide{"#..", ".#."};
    const std::vector<std::string_view> unknown{"#..", ".x.", "..#"};
    // Three columns but two rows. The scale of 1 is valid here and in the next check, so the
    // picture alone is at fault; the last check turns that round.
    EXPECT_THROW(art::pictureToRgba(wide, colours, 1), art::Error);
    EXPECT_THROW(art::pictureToRgba(unknown, colours, 1), art::Error);
    EXPECT_THROW(art::pictureToRgba(square, colours, 0), art::Error);
}

}  // namespace
