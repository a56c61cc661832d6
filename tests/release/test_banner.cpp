// The cartridge image as built: its banner's lines as loader menus show them under the icon.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ndsrom.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The name, a line saying what the game is, and its makers as the licence names them; each
// short enough for a menu's narrow box. Every language's title is the same.
TEST(CartridgeBanner, NameWhatItIsAndItsMakers) {
    std::ifstream in(CARTRIDGE_IMAGE, std::ios::binary);
    ASSERT_TRUE(in) << CARTRIDGE_IMAGE;
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const ndsrom::Image image = ndsrom::parseImage(file);
    ASSERT_TRUE(image.banner);
    EXPECT_TRUE(ndsrom::checkImage(image).empty());
    for (const std::u16string& title : image.banner->titles) {
        const std::vector<std::string> shown = lines(ndsrom::toAscii(title));
        ASSERT_EQ(shown.size(), 3u) << ndsrom::toAscii(title);
        EXPECT_EQ(shown[0], "plinthwaveorchid");
        EXPECT_EQ(shown[1], "A robot looks for a kitten");
        EXPECT_EQ(shown[2], "plinthwaveorchid developers");
        for (const std::string& line : shown) EXPECT_LE(line.size(), 28u) << line;
    }
}

}  // namespace
