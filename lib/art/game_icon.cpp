// The icon of plinthwaveorchid, as a picture: the white robot '#' has found the
// kitten (a heart between them), on the dark field of the game with a few of its
// coloured symbols in the corners.
#include <array>
#include <string_view>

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

// The picture is checked while compiling: 32 rows of 32 known characters.
consteval bool picture_is_well_formed() {
    for (std::string_view row : kPicture) {
        if (row.size() != kIconSide) return false;
        for (char c : row) {
            bool known = false;
            for (const PictureColour& colour : kColours) known = known || colour.symbol == c;
            if (!known) return false;
        }
    }
    return true;
}
static_assert(picture_is_well_formed(), "every icon row must have 32 characters from kColours");

}  // namespace

const Icon& game_icon() {
    static const Icon icon = icon_from_picture(kPicture, kColours);
    return icon;
}

}  // namespace art
