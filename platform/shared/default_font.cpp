/*
 * Reads glyph rows from `font`, eight bytes per code: code 65, row 2 is byte 522.
 */
#include "default_font.h"

#include "font.h"

uint8_t consoleGlyphRow(int code, int row) { return code < 127 ? font[code * 8 + row] : 0; }
