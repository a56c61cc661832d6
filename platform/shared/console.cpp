// The text console on the sub engine: 32 x 24 cells of a 256 x 256 text background, one tile
// per character code, drawn in palette entry 255 (palette bank 15, colour 15 of 16-colour tiles).
#include <cstdarg>
#include <cstdio>

#include "font.h"
#include "nds.h"

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 24;
constexpr int kMapRows = 32;  // the map holds 32 rows; only the first 24 are shown
constexpr u16 kTextPalette = 15 << 12;

u16* consoleMap;
int row, column;
// Escape sequence state: 0 none, 1 after ESC, 2 inside "[...".
int escState;
int escArgs[2];
int escCount;

// A row of the console's glyph for `code`: the system font up to code 126, blank above.
u8 glyphRow(int code, int r) { return code < 127 ? font[code * 8 + r] : 0; }

void setCell(int r, int c, u8 code) { consoleMap[r * kColumns + c] = kTextPalette | code; }

void clearRows(int from, int to) {
    for (int r = from; r < to; ++r)
        for (int c = 0; c < kColumns; ++c) setCell(r, c, ' ');
    hw::spend(u32(to - from) * kColumns * cost::kConsoleCell);
}

void scrollUp() {
    for (int r = 0; r < kRows - 1; ++r)
        for (int c = 0; c < kColumns; ++c)
            consoleMap[r * kColumns + c] = consoleMap[(r + 1) * kColumns + c];
    hw::spend((kRows - 1) * kColumns * cost::kConsoleCell);
    clearRows(kRows - 1, kRows);
}

// Moves to column 0 of the next row, scrolling when that row lies below the last.
void newRow() {
    column = 0;
    ++row;
    while (row >= kRows) {
        scrollUp();
        --row;
    }
}

void endEscape(char final) {
    escState = 0;
    if (final == 'H' || final == 'f') {
        row = escArgs[0];
        column = escCount > 1 ? escArgs[1] : 0;
    } else if (final == 'J' && escArgs[0] == 2) {
        clearRows(0, kMapRows);
        row = column = 0;
    }
}

void putChar(char ch) {
    hw::spend(cost::kConsoleChar);
    if (escState == 1) {
        if (ch == '[') {
            escState = 2;
            escArgs[0] = escArgs[1] = 0;
            escCount = 1;
            return;
        }
        escState = 0;  // not a sequence we know: the character is printed as it is
    } else if (escState == 2) {
        if (ch >= '0' && ch <= '9') {
            int& arg = escArgs[escCount - 1];
            if (arg < 1000) arg = arg * 10 + (ch - '0');
        } else if (ch == ';') {
            if (escCount < 2) ++escCount;
        } else {
            endEscape(ch);
        }
        return;
    }
    if (ch == 27) {
        escState = 1;
        return;
    }
    // A wrap is deferred until something arrives at column 32, a newline included, so a newline
    // right after a full row leaves that row's successor empty.
    if (column >= kColumns) newRow();
    if (ch >= 10 && ch <= 13) {
        newRow();
        return;
    }
    // A cursor set below the last row by an escape scrolls the text up to meet it.
    while (row >= kRows) {
        scrollUp();
        --row;
    }
    setCell(row, column, static_cast<u8>(ch));
    ++column;
}

// Each character of the console font becomes one 4-bit tile: 8 rows of 4 bytes, the leftmost
// pixel in the low nibble of a row's first byte.
void loadFont(u16* charBase) {
    for (int code = 0; code < 256; ++code) {
        u16* tile = charBase + code * 16;
        for (int r = 0; r < 8; ++r) {
            const u8 bits = glyphRow(code, r);
            u16 lo = 0, hi = 0;
            for (int px = 0; px < 4; ++px) {
                if (bits & (0x80 >> px)) lo |= 0xF << (px * 4);
                if (bits & (0x08 >> px)) hi |= 0xF << (px * 4);
            }
            tile[r * 2] = lo;
            tile[r * 2 + 1] = hi;
        }
    }
    hw::spend(256 * 16 * cost::kConsoleTileWord);
}

}  // namespace

void consoleInitDefault(u16* map, u16* charBase, u8 /*bitDepth*/) {
    consoleMap = map;
    loadFont(charBase);
    escState = 0;
    clearRows(0, kMapRows);
    row = column = 0;
}

ConsoleCursor consoleCursor() { return {row, column}; }

// Formats into a fixed buffer (nothing is allocated); output beyond it is cut.
extern "C" int iprintf(const char* format, ...) {
    static char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return n;
    if (consoleMap == nullptr) return 0;
    for (const char* p = buffer; *p; ++p) putChar(*p);
    return n;
}
