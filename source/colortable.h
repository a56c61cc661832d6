#pragma once
// The 16 colours of the things on the field, BGR555 with bit 15 set: the classic 16-colour
// text palette with 5-bit levels 0, 11, 20 and 31.
#include <cstdint>

static const uint16_t colorTable[16] = {
    0x8000,  // black
    0xD000,  // blue
    0x8280,  // green
    0xD280,  // cyan
    0x8014,  // red
    0xD014,  // magenta
    0x8174,  // brown
    0xD294,  // light grey
    0xAD6B,  // dark grey
    0xFD6B,  // light blue
    0xAFEB,  // light green
    0xFFEB,  // light cyan
    0xAD7F,  // light red
    0xFD7F,  // light magenta
    0xAFFF,  // yellow
    0xFFFF,  // white
};
