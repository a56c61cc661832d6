#pragma once

#include <cstdint>

// The system's 8x8 font, drawn by the console and by the game's text: 127 glyphs of 8 bytes,
// for character codes 0 to 126. The glyph of code c is font[8 * c] .. font[8 * c + 7]; byte r is
// pixel row r, top row first. Bit 7 (0x80) is the leftmost pixel and bit 0 the rightmost; a set bit
// is a foreground pixel. Printable glyphs (33..126) keep bit 0 clear, so neighbouring characters
// are always one pixel apart. Code 1 is a solid block, 32 the space, and every other code
// below 32 a 2x2 checkerboard.
extern const uint8_t font[1016];
