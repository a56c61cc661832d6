// The message line: a description copied into the message buffer with a newline in place of
// the space before each word that would take its line to 32 columns or more.
#include <cstring>

#include "robot.h"

namespace {
constexpr int kArea = 256;  // cells 0..255; cell 256 stays zero and ends the string
constexpr int kBreakSlots = 4;
constexpr int kColumns = 32;
}  // namespace

void showMessage(const char* message) {
    draw_gamescreen();
    char* cells = &screenMessage[0][0];
    const s32 length = static_cast<s32>(strlen(message));
    for (int i = 0; i < kArea; ++i) cells[i] = ' ';
    if (length == 0) return;

    s32 linebreaks[kBreakSlots] = {0, 0, 0, 0};
    s32 rows = 0, columnCount = 0, idx = 0;
    while (idx < length) {
        s32 lookahead = idx;
        do {
            ++lookahead;
            ++columnCount;
        } while (lookahead < length && message[lookahead] != ' ');
        if (columnCount >= kColumns) {
            // Breaks past the fourth are not recorded; the console then wraps by itself.
            if (rows < kBreakSlots) linebreaks[rows++] = idx - 1;
            columnCount = lookahead - idx;
        }
        idx = lookahead;
    }

    // Text past the message area is cut, so nothing is written beyond cell 255.
    const s32 copied = length < kArea ? length : kArea;
    memcpy(cells, message, static_cast<size_t>(copied));
    for (s32 r = 0; r < rows; ++r) {
        const s32 p = linebreaks[r];
        if (p >= 0 && p + 1 < copied) cells[p + 1] = '\n';
    }
}
