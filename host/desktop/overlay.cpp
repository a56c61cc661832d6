#include "overlay.h"

#include <algorithm>

#include "font.h"

namespace desktop {
namespace {

constexpr int kCell = 8;          // the font's glyphs, 8 x 8 pixels
constexpr int kLine = kCell + 1;  // a row of pixels between lines, where glyphs may touch
constexpr uint32_t kInk = 0xFFFFFF, kBox = 0x000000, kBoxEdge = 0xA0A0A0;
constexpr int kPad = 4;  // between the text and the box's edge
constexpr int kEdge = 1;

// The two characters beyond ASCII, made from the font's full stop.
constexpr char kMiddleDot[] = "\xC2\xB7", kEllipsis[] = "\xE2\x80\xA6";

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void fill(Canvas& canvas, int x0, int y0, int w, int h, uint32_t colour) {
    const int x1 = std::min(canvas.width, x0 + w), y1 = std::min(canvas.height, y0 + h);
    for (int y = std::max(0, y0); y < y1; ++y)
        for (int x = std::max(0, x0); x < x1; ++x)
            canvas.pixels[size_t(y) * canvas.width + x] = colour;
}

// One 8 x 8 cell of the font, rows top first, bit 7 the leftmost pixel.
struct Glyph {
    uint8_t rows[kCell];
};

Glyph glyphOf(int code) {
    Glyph g{};
    for (int r = 0; r < kCell; ++r) g.rows[r] = font[kCell * code + r];
    return g;
}

// The lowest row of the full stop's dot.
int stopBottom() {
    const Glyph stop = glyphOf('.');
    int r = kCell - 1;
    while (r > 0 && !stop.rows[r]) --r;
    return r;
}

// "·": the full stop's dot moved up to the middle of the cell.
Glyph middleDot() {
    const Glyph stop = glyphOf('.');
    const int up = stopBottom() - kCell / 2;
    Glyph g{};
    for (int r = up; r < kCell; ++r) g.rows[r - up] = stop.rows[r];
    return g;
}

// "…": three one-pixel dots on the full stop's lowest row.
Glyph ellipsis() {
    Glyph g{};
    g.rows[stopBottom()] = 0x54;
    return g;
}

// The glyphs of a line of text, a UTF-8 sequence each; what the font lacks is drawn as '?'.
std::vector<Glyph> glyphs(const std::string& text) {
    std::vector<Glyph> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, kMiddleDot) == 0) {
            out.push_back(middleDot());
        } else if (text.compare(i, 3, kEllipsis) == 0) {
            out.push_back(ellipsis());
        } else if (static_cast<unsigned char>(text[i]) < 127 && text[i] >= ' ') {
            out.push_back(glyphOf(text[i]));
        } else if (!continuation(text[i])) {
            out.push_back(glyphOf('?'));
        }
    }
    return out;
}

void drawText(Canvas& canvas, int x0, int y0, const std::string& text, int scale) {
    int x = x0;
    for (const Glyph& g : glyphs(text)) {
        for (int r = 0; r < kCell; ++r)
            for (int c = 0; c < kCell; ++c)
                if (g.rows[r] & (0x80 >> c))
                    fill(canvas, x + c * scale, y0 + r * scale, scale, scale, kInk);
        x += kCell * scale;
    }
}

// A black box with a grey edge around the inside x, y, w, h (which is padded).
void drawBox(Canvas& canvas, int x, int y, int w, int h) {
    fill(canvas, x - kPad - kEdge, y - kPad - kEdge, w + 2 * (kPad + kEdge), h + 2 * (kPad + kEdge),
         kBoxEdge);
    fill(canvas, x - kPad, y - kPad, w + 2 * kPad, h + 2 * kPad, kBox);
}

int widest(const std::vector<std::string>& lines) {
    int w = 0;
    for (const std::string& line : lines) w = std::max(w, textColumns(line));
    return w;
}

// The height of `lines` lines of text, and how many fit in a height.
int linesHigh(int lines) { return lines * kLine - 1; }
int linesIn(int height) { return (height + 1) / kLine; }

// The text columns a box across the canvas can hold.
int columnsAcross(const Canvas& canvas) { return (canvas.width - 2 * (kPad + kEdge)) / kCell; }

}  // namespace

int textColumns(const std::string& text) {
    return int(std::count_if(text.begin(), text.end(), [](char c) { return !continuation(c); }));
}

std::vector<std::string> wrapText(const std::string& text, int columns) {
    // Pieces that end where a line may break: after a space (which is dropped) or a '/'.
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text) {
        if (c == ' ') {
            pieces.push_back(piece + ' ');
            piece.clear();
        } else {
            piece += c;
            if (c == '/') {
                pieces.push_back(piece);
                piece.clear();
            }
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        line.clear();
    };
    for (std::string p : pieces) {
        std::string bare = p;
        while (!bare.empty() && bare.back() == ' ') bare.pop_back();
        if (textColumns(line) + textColumns(bare) > columns) flush();
        if (textColumns(bare) > columns) {
            // Keep the end of a piece too long for any line: "…" and its last characters.
            size_t from = bare.size();
            for (int kept = 0; kept < columns - 1 && from > 0;) {
                --from;
                if (!continuation(bare[from])) ++kept;
            }
            p = kEllipsis + bare.substr(from) + (p.back() == ' ' ? " " : "");
        }
        line += p;
    }
    flush();
    return lines;
}

void drawPaused(Canvas& canvas) {
    for (uint32_t& p : canvas.pixels) p = (p >> 2) & 0x3F3F3F;
    constexpr const char* kWord = "PAUSED";
    constexpr const char* kHow = "P to go on";
    constexpr int kWordScale = 2, kLineGap = 4;
    const int wordW = textColumns(kWord) * kCell * kWordScale;
    const int howW = textColumns(kHow) * kCell;
    const int w = std::max(wordW, howW), h = kCell * kWordScale + kLineGap + kCell;
    const int x = (canvas.width - w) / 2, y = canvas.height / 2 - 6;
    drawBox(canvas, x, y, w, h);
    drawText(canvas, (canvas.width - wordW) / 2, y, kWord, kWordScale);
    drawText(canvas, (canvas.width - howW) / 2, y + kCell * kWordScale + kLineGap, kHow, 1);
}

void drawHelp(Canvas& canvas, const std::vector<std::vector<std::string>>& blocks) {
    std::vector<std::string> all;
    for (const auto& block : blocks) all.insert(all.end(), block.begin(), block.end());
    const int rows = linesIn(canvas.height - 2 * (kPad + kEdge));
    std::vector<std::vector<std::string>> columns{all};
    int columnsW = widest(all) * kCell;
    int sideBySide = 0;
    for (const auto& block : blocks) sideBySide += widest(block) * kCell;
    sideBySide += kCell * int(blocks.size() - 1);
    if (int(all.size()) > rows && blocks.size() > 1 &&
        sideBySide <= canvas.width - 2 * (kPad + kEdge)) {
        columns = blocks;
        columnsW = sideBySide;
    }
    size_t tallest = 0;
    for (const auto& column : columns) tallest = std::max(tallest, column.size());
    const int h = linesHigh(int(tallest));
    const int x0 = (canvas.width - columnsW) / 2,
              y0 = std::max(kPad + kEdge, (canvas.height - h) / 2);
    drawBox(canvas, x0, y0, columnsW, h);
    int x = x0;
    for (const auto& column : columns) {
        for (size_t i = 0; i < column.size(); ++i)
            drawText(canvas, x, y0 + int(i) * kLine, column[i], 1);
        x += (widest(column) + 1) * kCell;
    }
}

void drawNote(Canvas& canvas, const std::string& text, Edge edge) {
    const std::vector<std::string> lines = wrapText(text, columnsAcross(canvas));
    const int w = widest(lines) * kCell, h = linesHigh(int(lines.size()));
    const int x = (canvas.width - w) / 2;
    const int y = edge == Edge::Top ? kPad + kEdge : canvas.height - kPad - kEdge - h;
    drawBox(canvas, x, y, w, h);
    for (size_t i = 0; i < lines.size(); ++i) drawText(canvas, x, y + int(i) * kLine, lines[i], 1);
}

}  // namespace desktop
