// The cartridge image as built: its banner's second line carries the software's version.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "ndsrom.h"
#include "version.h"

namespace {

TEST(CartridgeBanner, SecondLineIsTheVersion) {
    std::ifstream in(CARTRIDGE_IMAGE, std::ios::binary);
    ASSERT_TRUE(in) << CARTRIDGE_IMAGE;
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const ndsrom::Image image = ndsrom::parse_image(file);
    ASSERT_TRUE(image.banner);
    EXPECT_TRUE(ndsrom::check_image(image).empty());
    for (const std::u16string& title : image.banner->titles)
        EXPECT_EQ(ndsrom::to_ascii(title), "plinthwaveorchid\nversion " PLINTHWAVEORCHID_VERSION);
}

}  // namespace
