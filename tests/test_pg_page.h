#pragma once
// The drawing tests' view of the pages: a device with the drawing layer set up (page 0 shown,
// page 1 drawn), a picture of what the back page should hold, and a comparison of all 65536
// pixels that names the first ones that differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "device.h"
#include "pg.h"

namespace pgtest {

constexpr int kSide = 256;
constexpr int kPixels = kSide * kSide;

// What a page should hold, pixel (x, y) at [y * 256 + x].
using Page = std::vector<u16>;

inline testing::AssertionResult pageIs(const u16* page, const Page& expected) {
    int wrong = 0;
    testing::Message first;
    for (int i = 0; i < kPixels; ++i) {
        if (page[i] == expected[i]) continue;
        if (wrong++ < 6)
            first << "(" << i % kSide << ", " << i / kSide << ") is 0x" << std::hex << page[i]
                  << ", not 0x" << expected[i] << std::dec << "\n";
    }
    if (wrong == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " pixels differ:\n" << first;
}

class PageTest : public testing::Test {
protected:
    // Both pages start filled with colours of their own, so that every store shows, and a store
    // into the page on screen too.
    static constexpr u16 kBackFill = 0x1234;
    static constexpr u16 kFrontFill = 0x0F0F;

    void SetUp() override {
        nds::Device::get().reset();
        pgInit();
        std::fill(backBuffer, backBuffer + kPixels, kBackFill);
        std::fill(frontBuffer, frontBuffer + kPixels, kFrontFill);
        expected.assign(kPixels, kBackFill);
    }

    void expectPages() {
        EXPECT_TRUE(pageIs(backBuffer, expected)) << "back page";
        EXPECT_TRUE(pageIs(frontBuffer, Page(kPixels, kFrontFill))) << "page on screen";
    }

    void set(u32 x, u32 y, u16 colour) { expected[y * kSide + x] = colour; }

    Page expected;
};

}  // namespace pgtest
