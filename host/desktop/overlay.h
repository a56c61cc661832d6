#pragma once
// What the front end draws over the picture in the window, never into the device's screens nor
// into pictures: the pause box, the help, the title page's hint and short notices. Text is in
// the platform's 8 x 8 font, at the canvas's own pixels (so scaled with the screens); "·" and
// "…" are the only characters beyond ASCII it draws.
#include <string>
#include <vector>

#include "layout.h"

namespace desktop {

// The picture darkened, with "PAUSED" and how to go on on a black box across its middle.
void drawPaused(Canvas& canvas);
// A box of lines in the middle of the canvas: in one column, or in two (the blocks side by side)
// when one would not fit the canvas's height and two fit its width. Lines past the canvas's
// edges are cut off.
void drawHelp(Canvas& canvas, const std::vector<std::vector<std::string>>& blocks);
// A short text in a box across the bottom of the canvas, or its top, wrapped to the width.
enum class Edge { Top, Bottom };
void drawNote(Canvas& canvas, const std::string& text, Edge edge);

// The text in lines of at most `columns` characters, broken at spaces or after a '/'; a piece
// longer than a line is cut at its start, with "…" in front, to keep its end.
std::vector<std::string> wrapText(const std::string& text, int columns);
// How many characters the font draws for `text` (each UTF-8 sequence one).
int textColumns(const std::string& text);

}  // namespace desktop
