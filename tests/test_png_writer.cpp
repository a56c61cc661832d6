// The PNG writer: the pictures read back with libpng give the pixels written and name the
// program and its version in their text.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "png_writer.h"
#include "scratch_dir.h"
#include "version.h"

namespace {

namespace fs = std::filesystem;

struct ReadBack {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::map<std::string, std::string> text;
};

// Reads an RGB PNG with libpng's full reader, which drops a text chunk whose CRC is wrong.
bool readPng(const fs::path& path, ReadBack& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // With no error handlers given, libpng uses its own, which jumps back to the setjmp below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    // setjmp returns 0 on the first pass; a libpng error returns here with another value, skips
    // the block and leaves ok false, so the clean-up below runs either way.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        out.width = int(png_get_image_width(png, info));
        out.height = int(png_get_image_height(png, info));
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < out.height; ++y)
            out.rgb.insert(out.rgb.end(), rows[y], rows[y] + 3 * out.width);
        png_textp text = nullptr;
        const int n = png_get_text(png, info, &text, nullptr);
        // A key that occurs twice keeps its last text.
        for (int i = 0; i < n; ++i) out.text[text[i].key] = text[i].text;
        ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB;
    }
    // The rows and text belong to info and go with it, which is why they are copied into out
    // beforehand.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

TEST(PngWriter, PicturesReadBackWithTheirPixelsAndTheProgramsVersion) {
    const ScratchDir scratch;
    const fs::path path = scratch.path() / "picture.png";
    std::vector<uint8_t> rgb;
    // Gives 15 different bytes, 3, 20, 37 and so on up to 241, so swapped channels or shifted
    // pixels would show in the comparison.
    for (int i = 0; i < 5 * 3; ++i) rgb.push_back(uint8_t(i * 17 + 3));
    std::string error;
    ASSERT_TRUE(host::writeRgbPng(path, 5, 1, rgb.data(), error)) << error;
    ReadBack back;
    ASSERT_TRUE(readPng(path, back));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 1);
    EXPECT_EQ(back.rgb, rgb);
    // The two literals are joined at compile time, so the version macro has to be a string
    // literal.
    EXPECT_EQ(back.text["Software"], "plinthwaveorchid " PLINTHWAVEORCHID_VERSION);
}

TEST(PngWriter, AnUnwritablePathIsReported) {
    const uint8_t rgb[3] = {};
    std::string error;
    // The parent directory is meant not to exist, so the file cannot be created; the message must
    // name the path.
    EXPECT_FALSE(host::writeRgbPng("/nonexistent-dir/x.png", 1, 1, rgb, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

}  // namespace
