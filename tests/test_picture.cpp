/*
 * Checks the embedded title picture from the outside in: first how the image and palette blobs lie
 * in memory, then the palette's colours, the indices in use, the region each ink keeps to, and the
 * layout of the face. The blob tests run without a fixture, while those that read pixels or
 * entries use Picture, whose size checks keep pixel and paletteEntry within the data. The face
 * test reduces each ink to a mean position and a count with centroidOf and compares those, so it
 * tolerates small changes to the drawing.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "ICON0_img_bin.h"
#include "ICON0_pal_bin.h"

// The title picture: 256 x 200 palette indices and a 256-entry BGR555
// palette, linked in from data/ by embed_data().

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 200;
// Rows 192 to 199 are stored but must stay kBlack; kTitleArea ends at 191, the last row above
// them.
constexpr int kVisibleRows = 192;

// The order matters, since these are the index values stored in the image and the positions in the
// palette. kInksUsed comes out as 6, which is also the first index that must not occur.
enum : uint8_t { kBlack, kGreen, kPink, kGrey, kOrange, kLightGrey, kInksUsed };

// Both corners are inclusive: kTitleArea covers 226 columns and 20 rows.
struct Area {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr Area kKittenArea{120, 5, 252, 156};
constexpr Area kTitleArea{6, 172, 231, 191};

uint8_t pixel(int x, int y) { return ICON0_img_bin[y * kWidth + x]; }

// Entries are two bytes, low byte first: 0xA0, 0x03 gives 0x03A0, which is bgr555(0, 29, 0).
uint16_t paletteEntry(int i) {
    return static_cast<uint16_t>(ICON0_pal_bin[2 * i] | (ICON0_pal_bin[2 * i + 1] << 8));
}

// Each channel must be 0 to 31, as nothing is masked and a larger value would spill into the next
// one.
constexpr uint16_t bgr555(int r, int g, int b) {
    return static_cast<uint16_t>(r | (g << 5) | (b << 10));
}

// The 32-bit word stored just before an embedded file's first byte.
uint32_t wordBefore(const uint8_t* data) {
    uint32_t word = 0;
    // The address is computed as an integer because pointer arithmetic before an array's start is
    // undefined; memcpy then reads the word without an aliasing problem.
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(data) - 4),
                sizeof word);
    return word;
}

struct Centroid {
    double x = 0, y = 0;
    int count = 0;
};

// Columns xFrom to xTo are both included. With no match the centroid stays at (0, 0), so callers
// check count before they trust the position.
Centroid centroidOf(uint8_t ink, int xFrom = 0, int xTo = kWidth - 1) {
    Centroid c;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = xFrom; x <= xTo; ++x) {
            if (pixel(x, y) != ink) continue;
            c.x += x;
            c.y += y;
            ++c.count;
        }
    }
    if (c.count > 0) {
        c.x /= c.count;
        c.y /= c.count;
    }
    return c;
}

// Tests that read pixels or palette entries first make sure the data is
// there to read.
class Picture : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no read goes past a short blob.
    void SetUp() override {
        ASSERT_EQ(ICON0_img_bin_end - ICON0_img_bin, kWidth * kHeight);
        ASSERT_EQ(ICON0_pal_bin_end - ICON0_pal_bin, 512);
    }
};

}  // namespace

TEST(PictureData, ImageIsEmbeddedWithItsSize) {
    EXPECT_EQ(ICON0_img_bin_size, 51200u);
    EXPECT_EQ(static_cast<uint32_t>(ICON0_img_bin_end - ICON0_img_bin), ICON0_img_bin_size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ICON0_img_bin) % 4, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&ICON0_img_bin_size) + 4,
              reinterpret_cast<uintptr_t>(ICON0_img_bin));
    EXPECT_EQ(wordBefore(ICON0_img_bin), 51200u);
}

TEST(PictureData, PaletteIsEmbeddedWithItsSize) {
    EXPECT_EQ(ICON0_pal_bin_size, 512u);
    EXPECT_EQ(static_cast<uint32_t>(ICON0_pal_bin_end - ICON0_pal_bin), ICON0_pal_bin_size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ICON0_pal_bin) % 4, 0u);
    EXPECT_EQ(wordBefore(ICON0_pal_bin), 512u);
}

TEST_F(Picture, PaletteHoldsTheSixColoursAndNothingElse) {
    EXPECT_EQ(paletteEntry(kBlack), 0x0000);
    EXPECT_EQ(paletteEntry(kGreen), bgr555(0, 29, 0));
    EXPECT_EQ(paletteEntry(kPink), bgr555(29, 10, 10));
    EXPECT_EQ(paletteEntry(kGrey), bgr555(21, 21, 21));
    EXPECT_EQ(paletteEntry(kOrange), bgr555(25, 14, 6));
    EXPECT_EQ(paletteEntry(kLightGrey), bgr555(29, 29, 29));
    for (int i = kInksUsed; i < 256; ++i) EXPECT_EQ(paletteEntry(i), 0) << "entry " << i;
}

TEST_F(Picture, UsesEachOfTheSixIndicesAndNoOther) {
    std::array<int, 256> counts{};
    for (uint32_t i = 0; i < ICON0_img_bin_size; ++i) ++counts[ICON0_img_bin[i]];
    for (int i = 0; i < kInksUsed; ++i) EXPECT_GT(counts[i], 0) << "index " << i;
    for (int i = kInksUsed; i < 256; ++i) EXPECT_EQ(counts[i], 0) << "index " << i;
    // A large kitten, not a sketch: fur covers a good part of its area.
    EXPECT_GT(counts[kOrange], 5000);
}

TEST_F(Picture, EveryInkStaysInItsArea) {
    int misplaced = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t v = pixel(x, y);
            bool ok = true;
            if (y >= kVisibleRows) {
                ok = v == kBlack;
            } else if (v == kGrey) {
                ok = kTitleArea.contains(x, y);
            } else if (v != kBlack) {
                ok = kKittenArea.contains(x, y);
            }
            // The counter rises only for misplaced pixels; the first ten are listed and the rest
            // only counted, which keeps a badly wrong picture from flooding the log.
            if (!ok && ++misplaced <= 10) {
                ADD_FAILURE() << "index " << int{v} << " at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(misplaced, 0);
}

TEST_F(Picture, FaceHasTwoEyesWithTheNoseBelowBetweenThem) {
    const Centroid nose = centroidOf(kPink);
    ASSERT_GT(nose.count, 0);
    // Truncated to a whole column: a mean of 186.7 splits the picture into 0 to 186 and 187 to
    // 255, so no pixel counts on both sides.
    const int middle = static_cast<int>(nose.x);
    const Centroid leftEye = centroidOf(kGreen, 0, middle);
    const Centroid rightEye = centroidOf(kGreen, middle + 1, kWidth - 1);
    ASSERT_GT(leftEye.count, 20);
    ASSERT_GT(rightEye.count, 20);
    // Two eyes of a size, level with each other, well apart, nose centred below.
    EXPECT_NEAR(leftEye.count, rightEye.count, leftEye.count / 4);
    EXPECT_NEAR(leftEye.y, rightEye.y, 2.0);
    EXPECT_GT(rightEye.x - leftEye.x, 15.0);
    EXPECT_NEAR(nose.x, (leftEye.x + rightEye.x) / 2, 3.0);
    // y grows downwards, so the larger value is the lower one.
    EXPECT_GT(nose.y, leftEye.y + 5);
    // Whiskers on both sides of the nose, at its height.
    const Centroid leftWhiskers = centroidOf(kLightGrey, 0, middle);
    const Centroid rightWhiskers = centroidOf(kLightGrey, middle + 1, kWidth - 1);
    ASSERT_GT(leftWhiskers.count, 0);
    ASSERT_GT(rightWhiskers.count, 0);
    EXPECT_NEAR(leftWhiskers.y, nose.y, 12.0);
    EXPECT_NEAR(rightWhiskers.y, nose.y, 12.0);
}
