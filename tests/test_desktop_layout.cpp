// Arranging the screens: where each one lands in each layout (and the gap between), the sizes of
// pictures, and fitting the picture into a window at whole scales with bars around.
#include <gtest/gtest.h>

#include "layout.h"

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
        const desktop::Arrangement arrangement{c.layout, false, c.gap, kBlack};
        const Canvas canvas = desktop::compose(arrangement, s.upper, s.lower);
        ASSERT_EQ(canvas.width, c.width);
        ASSERT_EQ(canvas.height, c.height);
        const desktop::Size size = desktop::canvasSize(arrangement);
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

// Swapped, the lower screen comes first; the gap takes its colour. Single screens ignore the swap.
TEST(DesktopLayout, SwappedScreensAndAColouredGap) {
    const Screens s;
    constexpr uint32_t kGrey = 0x404040;
    const struct {
        Layout layout;
        int firstX, firstY, secondX, secondY, gapX, gapY;
    } cases[] = {
        {Layout::Stacked, 0, 0, 0, 200, 0, 196},
        {Layout::Side, 0, 0, 264, 0, 260, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(desktop::layoutName(c.layout));
        const Canvas canvas = desktop::compose({c.layout, true, 8, kGrey}, s.upper, s.lower);
        EXPECT_EQ(at(canvas, c.firstX + 1, c.firstY), kBlue);
        EXPECT_EQ(at(canvas, c.secondX + 1, c.secondY), kRed);
        EXPECT_EQ(at(canvas, c.gapX, c.gapY), kGrey);
    }
    EXPECT_EQ(at(desktop::compose({Layout::Upper, true, 8, kGrey}, s.upper, s.lower), 1, 0), kRed);
    EXPECT_EQ(at(desktop::compose({Layout::Lower, true, 8, kGrey}, s.upper, s.lower), 1, 0), kBlue);
}

// The window and the manager's frame fit the work area, at the largest whole scale, at least 1.
TEST(DesktopLayout, WindowScaleFitsTheWorkAreaWithTheFrame) {
    const desktop::Frame none{}, openbox{1, 1, 20, 5};
    const struct {
        int cw, ch;
        Rect area;
        desktop::Frame frame;
        int want;
    } cases[] = {
        {256, 384, {0, 0, 1280, 1024}, none, 2},
        {256, 384, {0, 0, 1920, 1160}, none, 3},
        {512, 192, {0, 0, 1920, 1080}, none, 3},
        {256, 384, {0, 0, 3840, 2160}, none, 5},
        {256, 384, {0, 0, 1600, 1152}, none, 3},     // exactly
        {256, 384, {0, 0, 1600, 1152}, openbox, 2},  // the frame takes a step away
        {256, 400, {0, 0, 1600, 1200}, openbox, 2},  // a 16-pixel gap on 1600 x 1200
        {256, 400, {0, 0, 1600, 1200}, none, 3},
        {256, 384, {0, 0, 640, 480}, none, 1},      // a small display: the native size
        {256, 384, {0, 0, 200, 100}, none, 1},      // never less
        {512, 192, {0, 0, 1024, 600}, openbox, 2},  // the side borders may go past the edges
        {512, 192, {0, 0, 1024, 402}, openbox, 1},  // but the title bar never
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktop::windowScale(c.cw, c.ch, c.area, c.frame), c.want)
            << c.cw << "x" << c.ch << " on " << c.area.w << "x" << c.area.h << " frame "
            << c.frame.top;
    }
}

TEST(DesktopLayout, KeepInsideMovesTheWindowOnlyAsFarAsNeeded) {
    const Rect area{0, 30, 1600, 1170};  // a panel of 30 pixels at the top
    const desktop::Frame frame{1, 1, 20, 5};
    const struct {
        Rect window, want;
    } cases[] = {
        {{100, 100, 512, 768}, {100, 100, 512, 768}},    // inside: stays
        {{417, 20, 768, 1100}, {417, 50, 768, 1100}},    // under the panel: down below it
        {{417, 400, 1536, 576}, {63, 400, 1536, 576}},   // past the right edge: left
        {{1000, 900, 512, 384}, {1000, 811, 512, 384}},  // past the bottom: up, frame and all
        {{-50, 40, 256, 192}, {1, 50, 256, 192}},        // past the left and the top
        {{10, 10, 2000, 1300}, {1, 50, 2000, 1300}},     // too large: the top left shows
    };
    for (const auto& c : cases) {
        const Rect r = desktop::keepInside(c.window, area, frame);
        EXPECT_EQ(r, c.want) << c.window.x << "," << c.window.y << " " << c.window.w << "x"
                             << c.window.h << ": got " << r.x << "," << r.y;
    }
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
