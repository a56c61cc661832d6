// The icon of plinthwaveorchid, as a picture: the white robot '#' has found the
// kitten (a heart between them), on the dark field of the game with a few of its
// coloured symbols in the corners; 32 pixels a side for the banner, and drawn again at 24 and
// 16 for the desktop.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "icon.h"

namespace art {

namespace {

// One character per palette index; entry 0 ('.') is transparent.
constexpr std::array<PictureColour, 15> kColours{{
    {'.', 0x000000},  // transparent
    {' ', 0x182048},  // field (dark blue)
    {'b', 0x405898},  // field border
    {'W', 0xF8F8F8},  // robot
    {'g', 0x98A8C8},  // robot shadow
    {'k', 0x101018},  // kitten outline, eyes, mouth
    {'O', 0xF89828},  // kitten fur
    {'o', 0xB85810},  // kitten stripes
    {'w', 0xF8E8C8},  // kitten muzzle
    {'p', 0xF898B8},  // ears, nose, heart shine
    {'R', 0xE82838},  // heart
    {'c', 0x40D8F0},  // symbols
    {'Y', 0xF8E040},
    {'m', 0xE050E0},
    {'G', 0x48C860},
}};

// clang-format off
constexpr std::array<std::string_view, kIconSide> kPicture{{
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    ".b                            b.",
    "b                              b",
    "b   c        RR RR       Y Y   b",
    "b  ccc      RpRRRRR       Y    b",
    "b   c       RRRRRRR      Y Y   b",
    "b            RRRRR             b",
    "b             RRR              b",
    "b              R               b",
    "b                              b",
    "b                 k         k  b",
    "b    WW  WW      kOk       kOk b",
    "b    WWg WWg     kpOk     kOpk b",
    "b    WWg WWg     kppOkkkkkOppk b",
    "b  WWWWWWWWWW    kOOOOOOOOOOOk b",
    "b  WWWWWWWWWWg   kOoOOOOOOOoOk b",
    "b   ggWWggWWgg   kOOWkOOOWkOOk b",
    "b    WWg WWg     kOOkkOOOkkOOk b",
    "b  WWWWWWWWWW    kOOOOOOOOOOOk b",
    "b  WWWWWWWWWWg   kwwOOOpOOOwwk b",
    "b   ggWWggWWgg    kwwwkwkwwwk  b",
    "b    WWg WWg      kwwwwwwwwwk  b",
    "b    WWg WWg       kkwwwwwkk   b",
    "b     gg  gg         kkkkk     b",
    "b                              b",
    "b                              b",
    "b   m m       GGG         c    b",
    "b    m        G G        ccc   b",
    "b   m m       GGG         c    b",
    "b                              b",
    ".b                            b.",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
}};
// clang-format on

// Drawn again for the desktop's small icons, where the banner's picture would be shrunk by a
// fraction: the robot, the kitten and the heart with fewer pixels, on the same field.
// clang-format off
constexpr std::array<std::string_view, 24> kPicture24{{
    "..bbbbbbbbbbbbbbbbbbbb..",
    ".b                    b.",
    "b                      b",
    "b  c     RR RR     Y   b",
    "b ccc    RpRRR    Y Y  b",
    "b  c      RRR      Y   b",
    "b          R           b",
    "b                      b",
    "b            k       k b",
    "b   Wg Wg    kOk   kOk b",
    "b WWWWWWWg   kpOkkkOpk b",
    "b  gWggWgg   kOOOOOOOk b",
    "b   Wg Wg    kOWkOWkOk b",
    "b WWWWWWWg   kwOOpOOwk b",
    "b  gWggWgg    kwwkwwk  b",
    "b   Wg Wg      kkkkk   b",
    "b    g  g              b",
    "b                      b",
    "b                      b",
    "b  m m    GGG     c    b",
    "b   m     G G    ccc   b",
    "b  m m    GGG     c    b",
    ".b                    b.",
    "..bbbbbbbbbbbbbbbbbbbb..",
}};
constexpr std::array<std::string_view, 16> kPicture16{{
    ".bbbbbbbbbbbbbb.",
    "b              b",
    "b c  RR  RR  Y b",
    "b    RRRRRR    b",
    "b     RRRR     b",
    "b      RR      b",
    "b        O   O b",
    "b  W W   OOOOO b",
    "b WWWWW  OkOkO b",
    "b  W W   OOpOO b",
    "b WWWWW  wwwww b",
    "b  W W    www  b",
    "b              b",
    "b m          G b",
    "b              b",
    ".bbbbbbbbbbbbbb.",
}};
// clang-format on

// The pictures are checked while compiling: as many rows as columns, of known characters.
consteval bool pictureIsWellFormed(std::span<const std::string_view> picture) {
    for (std::string_view row : picture) {
        if (row.size() != picture.size()) return false;
        for (char c : row) {
            bool known = false;
            for (const PictureColour& colour : kColours) known = known || colour.symbol == c;
            if (!known) return false;
        }
    }
    return true;
}
static_assert(pictureIsWellFormed(kPicture) && pictureIsWellFormed(kPicture24) &&
                  pictureIsWellFormed(kPicture16),
              "every icon row must have as many characters from kColours as there are rows");

}  // namespace

const Icon& gameIcon() {
    static const Icon icon = iconFromPicture(kPicture, kColours);
    return icon;
}

std::vector<std::uint8_t> desktopIconRgba(int size) {
    for (std::span<const std::string_view> picture :
         {std::span<const std::string_view>(kPicture),
          std::span<const std::string_view>(kPicture24),
          std::span<const std::string_view>(kPicture16)}) {
        const int side = static_cast<int>(picture.size());
        if (size > 0 && size % side == 0) return pictureToRgba(picture, kColours, size / side);
    }
    throw Error("no drawing of the icon divides " + std::to_string(size) + " pixels");
}

}  // namespace art
