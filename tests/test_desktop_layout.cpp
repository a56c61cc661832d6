// Arranging the screens: where each one lands in each layout (and the gap between), the sizes of
// pictures, and fitting the picture into a window at whole scales with bars around.
#include <gtest/gtest.h>

#include "desktop/layout.h"

namespace {

using desktop::Canvas;
using desktop::Layout;
using desktop::Rect;

// Screens filled with one colour each, with a marked corner pixel.
struct Screens {
    nds::Screen upper, lower;
    Screens() {
        upper.fill(0x001F);            // red
        lower.fill(0x7C00);            // blue
        upper[0] = lower[0] = 0x03E0;  // green at the top left of each
    }
};

constexpr uint32_t kRed = 0xF80000, kBlue = 0x0000F8, kGreen = 0x00F800, kBlack = 0;

uint32_t at(const Canvas& c, int x, int y) { return c.pixels[size_t(y) * c.width + x]; }

TEST(DesktopLayout, EachLayoutPlacesTheScreens) {
    const Screens s;
    const struct {
        Layout layout;
        int gap, width, height;
        int lowerX, lowerY;  // the lower screen's top left, or -1 when not shown
        bool upperShown;
    } cases[] = {
        {Layout::Stacked, 0, 256, 384, 0, 192, true}, {Layout::Stacked, 10, 256, 394, 0, 202, true},
        {Layout::Side, 0, 512, 192, 256, 0, true},    {Layout::Side, 4, 516, 192, 260, 0, true},
        {Layout::Upper, 9, 256, 192, -1, -1, true},   {Layout::Lower, 9, 256, 192, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(desktop::layoutName(c.layout)) + " gap " + std::to_string(c.gap));
        const Canvas canvas = desktop::compose(c.layout, c.gap, s.upper, s.lower);
        ASSERT_EQ(canvas.width, c.width);
        ASSERT_EQ(canvas.height, c.height);
        const desktop::Size size = desktop::canvasSize(c.layout, c.gap);
        EXPECT_EQ(size.w, c.width);
        EXPECT_EQ(size.h, c.height);
        if (c.upperShown) {
            EXPECT_EQ(at(canvas, 0, 0), kGreen);
            EXPECT_EQ(at(canvas, 255, 191), kRed);
        }
        if (c.lowerX >= 0) {
            EXPECT_EQ(at(canvas, c.lowerX, c.lowerY), kGreen);
            EXPECT_EQ(at(canvas, c.lowerX + 255, c.lowerY + 191), kBlue);
            EXPECT_EQ(at(canvas, c.lowerX + 1, c.lowerY), kBlue);
        }
        if (c.gap > 0 && (c.layout == Layout::Stacked || c.layout == Layout::Side)) {
            // The gap is black, just before the lower screen.
            const int gx = c.layout == Layout::Side ? c.lowerX - 1 : 0;
            const int gy = c.layout == Layout::Side ? 0 : c.lowerY - 1;
            EXPECT_EQ(at(canvas, gx, gy), kBlack);
        }
        if (!c.upperShown) {
            EXPECT_EQ(at(canvas, 255, 191), kBlue);
        }
    }
}

TEST(DesktopLayout, WindowScaleIsTheLargestThatFitsAndAtLeastTwo) {
    EXPECT_EQ(desktop::windowScale(256, 384, 1280, 1024), 2);
    EXPECT_EQ(desktop::windowScale(256, 384, 1920, 1160), 3);
    EXPECT_EQ(desktop::windowScale(512, 192, 1920, 1080), 3);
    EXPECT_EQ(desktop::windowScale(256, 384, 3840, 2160), 5);
    EXPECT_EQ(desktop::windowScale(256, 384, 640, 480),
              2);  // a small display still gets 2
}

TEST(DesktopLayout, FitLetterboxesAtWholeScales) {
    const struct {
        int cw, ch, ww, wh;
        Rect want;
    } cases[] = {
        {256, 384, 512, 768, {0, 0, 512, 768}},         // exact
        {256, 384, 1000, 800, {244, 16, 512, 768}},     // bars left, right, top and bottom
        {256, 384, 800, 1200, {16, 24, 768, 1152}},     // scale 3
        {512, 192, 1920, 1080, {192, 252, 1536, 576}},  // side by side: 3, not 3.75
        {256, 384, 128, 384, {0, 96, 128, 192}},        // smaller than native: shrunk, shape kept
    };
    for (const auto& c : cases) {
        const Rect r = desktop::fitRect(c.cw, c.ch, c.ww, c.wh);
        EXPECT_EQ(r, c.want) << c.cw << "x" << c.ch << " in " << c.ww << "x" << c.wh << ": got "
                             << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

}  // namespace
