#pragma once
// The console's glyphs: the system's 8 x 8 font for codes 0 to 126; codes 127 to 255 are blank.
#include <cstdint>

uint8_t consoleGlyphRow(int code, int row);
