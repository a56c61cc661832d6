/*
 * Loads and saves fixed-size RGB pictures as PNG through libpng's simplified API, and finds where
 * two of them differ. Reading checks the file's length, signature and dimensions before any pixel
 * is decoded, so a picture it returns holds exactly kPixels * 3 bytes. The comparing and writing
 * functions index by that size without looking at the vector's length, so their callers must
 * supply it.
 */
#include "picture_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace golden {

namespace {

constexpr size_t kPixels = size_t(kWidth) * kHeight;
// A picture of the screens compresses to a few kilobytes; anything far larger is not one.
constexpr std::streamsize kMaxFileBytes = 4 << 20;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng requires the structure zeroed and its version set before the first call that takes it.
png_image blankImage() {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

}  // namespace

std::optional<Picture> readPicture(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open '" + path + "'";
        return std::nullopt;
    }
    // The one byte past the limit tells a file of exactly kMaxFileBytes, which passes, from a
    // longer one.
    std::vector<char> bytes(kMaxFileBytes + 1);
    in.read(bytes.data(), kMaxFileBytes + 1);
    bytes.resize(size_t(in.gcount()));
    if (bytes.size() > size_t(kMaxFileBytes)) {
        error = "'" + path + "' is larger than a picture of the screens can be";
        return std::nullopt;
    }
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        error = "'" + path + "' is not a PNG file";
        return std::nullopt;
    }
    png_image image = blankImage();
    // libpng keeps reading from `bytes` until the finishing call, so the vector must stay alive
    // and unchanged until then.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = "'" + path + "': " + image.message;
        return std::nullopt;
    }
    if (image.width != kWidth || image.height != kHeight) {
        error = "'" + path + "' is " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + ", not 256 x 384";
        // Only the finishing call would release the decoder's state, and this path never reaches
        // it.
        png_image_free(&image);
        return std::nullopt;
    }
    // Set after the header is read, this asks libpng to convert other PNG kinds, such as grey or
    // palette, to 8-bit RGB.
    image.format = PNG_FORMAT_RGB;
    Picture picture{std::vector<uint8_t>(kPixels * 3)};
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        error = "'" + path + "': " + image.message;
        return std::nullopt;
    }
    return picture;
}

bool writePicture(const std::string& path, const Picture& picture, std::string& error) {
    png_image image = blankImage();
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // Runs the encoder without an output buffer, only to learn the size to allocate.
    if (!png_image_write_get_memory_size(image, size, 0, picture.rgb.data(), 0, nullptr)) {
        error = "cannot encode '" + path + "': " + image.message;
        return false;
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), 0,
                                   nullptr)) {
        error = "cannot encode '" + path + "': " + image.message;
        return false;
    }
    // A new file of our own (never through a link someone left), renamed over the old one.
    const std::string temporary = path + ".tmp-" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot create '" + temporary + "': " + std::strerror(errno);
        return false;
    }
    const bool written = write(fd, bytes.data(), size) == ssize_t(size);
    const bool closed = close(fd) == 0;
    // The rename is tried only after the write and the close succeed, so until then the old file
    // keeps its contents.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

Difference compare(const Picture& expected, const Picture& actual) {
    Difference d;
    for (size_t i = 0; i < kPixels; ++i) {
        if (std::memcmp(&expected.rgb[3 * i], &actual.rgb[3 * i], 3) == 0) continue;
        // The scan goes row by row, so the first hit is the leftmost in the topmost differing row:
        // i = 513 gives (1, 2).
        if (d.pixels++ == 0) {
            d.firstX = int(i % kWidth);
            d.firstY = int(i / kWidth);
        }
    }
    return d;
}

Picture differencePicture(const Picture& expected, const Picture& actual) {
    Picture out{std::vector<uint8_t>(kPixels * 3)};
    for (size_t i = 0; i < kPixels; ++i) {
        const uint8_t* e = &expected.rgb[3 * i];
        uint8_t* o = &out.rgb[3 * i];
        if (std::memcmp(e, &actual.rgb[3 * i], 3) != 0) {
            o[0] = 255, o[1] = 0, o[2] = 255;
        } else {
            // A quarter of 255 is 63, so no matching pixel can be mistaken for the magenta.
            for (int c = 0; c < 3; ++c) o[c] = uint8_t(e[c] / 4);
        }
    }
    return out;
}

}  // namespace golden
