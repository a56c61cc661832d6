// What the window draws again from one canvas to the next: the cells of 8 x 8 pixels that differ,
// joined into rectangles, at the places the layouts give the screens, and the window pixels that
// show them at each scale.
#include <gtest/gtest.h>

#include <string>

#include "damage.h"

namespace {

using desktop::Canvas;
using desktop::Layout;
using desktop::Rect;
using Rects = std::vector<Rect>;

Canvas blank(int w, int h) { return {w, h, std::vector<uint32_t>(size_t(w) * h, 0)}; }

void paint(Canvas& c, int x, int y) { c.pixels[size_t(y) * c.width + x] = 0xFFFFFF; }

std::string shown(const Rects& rects) {
    std::string s;
    for (const Rect& r : rects)
        s += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
             "x" + std::to_string(r.h) + "} ";
    return s;
}

TEST(DesktopDamage, TheCellsThatDifferJoinedIntoRectangles) {
    struct Pixel {
        int x, y;
    };
    const struct {
        const char* what;
        int w, h;
        std::vector<Pixel> changed;
        Rects want;
    } cases[] = {
        {"nothing", 256, 384, {}, {}},
        {"one pixel", 256, 384, {{13, 21}}, {{8, 16, 8, 8}}},
        {"two pixels of one cell", 256, 384, {{8, 16}, {15, 23}}, {{8, 16, 8, 8}}},
        {"two cells apart", 256, 384, {{0, 0}, {100, 50}}, {{0, 0, 8, 8}, {96, 48, 8, 8}}},
        {"two cells side by side", 256, 384, {{15, 0}, {16, 0}}, {{8, 0, 16, 8}}},
        {"a column of cells", 256, 384, {{3, 3}, {3, 10}, {3, 17}}, {{0, 0, 8, 24}}},
        {"other columns", 256, 384, {{3, 3}, {3, 10}, {10, 10}}, {{0, 0, 8, 8}, {0, 8, 16, 8}}},
        {"the bottom right pixel", 256, 384, {{255, 383}}, {{248, 376, 8, 8}}},
        {"the last rows past whole cells", 256, 394, {{0, 393}}, {{0, 392, 8, 2}}},
        {"the last columns past whole cells", 516, 192, {{515, 0}}, {{512, 0, 4, 8}}},
        {"two corners", 256, 192, {{255, 0}, {0, 191}}, {{248, 0, 8, 8}, {0, 184, 8, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Canvas before = blank(c.w, c.h);
        Canvas after = before;
        for (const Pixel& p : c.changed) paint(after, p.x, p.y);
        const Rects got = desktop::damage(before, after);
        EXPECT_EQ(got, c.want) << shown(got);
    }
}

TEST(DesktopDamage, AWholeNewPictureIsOneRectangle) {
    const Canvas before = blank(256, 394);
    Canvas after = before;
    for (uint32_t& p : after.pixels) p = 0x123456;
    EXPECT_EQ(desktop::damage(before, after), (Rects{{0, 0, 256, 394}}));
    // Of another size (another layout): all of the new one.
    EXPECT_EQ(desktop::damage(blank(256, 384), blank(512, 192)), (Rects{{0, 0, 512, 192}}));
}

TEST(DesktopDamage, ManyScatteredCellsBecomeTheRectangleAroundThem) {
    const Canvas before = blank(256, 192);
    Canvas after = before;
    int n = 0;
    for (int y = 16; y < 160 && n <= desktop::kMaxParts; y += 16)
        for (int x = 8; x < 240 && n <= desktop::kMaxParts; x += 16, ++n) paint(after, x, y);
    const Rects got = desktop::damage(before, after);
    ASSERT_EQ(got.size(), 1u) << shown(got);
    const Rect& r = got[0];
    EXPECT_EQ(r.x, 8);
    EXPECT_EQ(r.y, 16);
    EXPECT_EQ(r.x + r.w, 240);
    EXPECT_GT(r.h, 16);
}

// A pixel of one screen changes: the rectangle lies where the layout puts that screen, and then
// where the window shows it at the scale the window fits.
TEST(DesktopDamage, ScreensInTheirLayoutsAndOnTheWindow) {
    const struct {
        desktop::Arrangement arrangement;
        bool upper;  // the pixel changes on the upper screen, else on the lower
        desktop::Size window;
        Rect onCanvas, onWindow;
    } cases[] = {
        {{Layout::Stacked, false, 0, 0}, false, {512, 768}, {16, 200, 8, 8}, {32, 400, 16, 16}},
        {{Layout::Stacked, true, 10, 0}, true, {512, 788}, {16, 208, 8, 8}, {32, 416, 16, 16}},
        {{Layout::Stacked, true, 10, 0}, false, {512, 788}, {16, 8, 8, 8}, {32, 16, 16, 16}},
        // Scale 3 with bars: the picture at (186, 252).
        {{Layout::Side, false, 4, 0}, false, {1920, 1080}, {280, 8, 8, 8}, {1026, 276, 24, 24}},
        {{Layout::Side, true, 4, 0}, true, {1032, 384}, {280, 8, 8, 8}, {560, 16, 16, 16}},
        // Shrunk to half in a window too small: the picture at (0, 48).
        {{Layout::Lower, false, 0, 0}, false, {128, 192}, {16, 8, 8, 8}, {8, 52, 4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(desktop::layoutName(c.arrangement.layout)) +
                     (c.arrangement.swap ? ", swapped" : "") + (c.upper ? ", upper" : ", lower"));
        nds::Screen upper{}, lower{};
        const Canvas before = desktop::compose(c.arrangement, upper, lower);
        (c.upper ? upper : lower)[10 * nds::kScreenWidth + 20] = 0x7FFF;  // pixel (20, 10)
        const Canvas after = desktop::compose(c.arrangement, upper, lower);
        const Rects got = desktop::damage(before, after);
        ASSERT_EQ(got, Rects{c.onCanvas}) << shown(got);
        const Rect placed = desktop::fitRect(after.width, after.height, c.window.w, c.window.h);
        const Rect r = desktop::onWindow(got[0], placed, after.width, after.height);
        EXPECT_EQ(r, c.onWindow) << shown({r});
    }
}

// The window pixels of a part are exactly those that show a canvas pixel of the part, at whole
// scales, shrunk, and at a scale that is not whole.
TEST(DesktopDamage, OnWindowIsWhereThePartShows) {
    const struct {
        int canvasW, canvasH;
        Rect placed, part;
    } cases[] = {
        {256, 384, {0, 0, 512, 768}, {8, 16, 24, 8}},
        {256, 384, {244, 16, 512, 768}, {0, 376, 8, 8}},
        {256, 384, {0, 96, 128, 192}, {8, 16, 8, 8}},
        {256, 384, {0, 96, 128, 192}, {9, 17, 3, 5}},
        {516, 192, {3, 7, 700, 261}, {512, 184, 4, 8}},
        {256, 192, {0, 0, 300, 250}, {0, 0, 256, 192}},
    };
    for (const auto& c : cases) {
        const Rect r = desktop::onWindow(c.part, c.placed, c.canvasW, c.canvasH);
        SCOPED_TRACE(shown({c.placed}) + "part " + shown({c.part}) + "on window " + shown({r}));
        for (int x = c.placed.x; x < c.placed.x + c.placed.w; ++x) {
            const int from = desktop::sourceOf(x, c.placed.x, c.placed.w, c.canvasW);
            ASSERT_EQ(from >= c.part.x && from < c.part.x + c.part.w, x >= r.x && x < r.x + r.w)
                << "column " << x;
        }
        for (int y = c.placed.y; y < c.placed.y + c.placed.h; ++y) {
            const int from = desktop::sourceOf(y, c.placed.y, c.placed.h, c.canvasH);
            ASSERT_EQ(from >= c.part.y && from < c.part.y + c.part.h, y >= r.y && y < r.y + r.h)
                << "row " << y;
        }
    }
}

}  // namespace
