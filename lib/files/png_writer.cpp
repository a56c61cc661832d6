#include "png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

#include "atomic_file.h"
#include "text.h"
#include "version.h"

namespace host {
namespace {

constexpr char kSoftwareKey[] = "Software";
constexpr char kSoftware[] = "plinthwaveorchid " PLINTHWAVEORCHID_VERSION;
constexpr size_t kSignatureAndHeader = 8 + 4 + 4 + 13 + 4;  // signature, then the IHDR chunk

void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char(v >> shift);
}

// A tEXt chunk naming the program that made the picture.
std::string softwareChunk() {
    std::string body = "tEXt";
    body.append(kSoftwareKey, sizeof kSoftwareKey);  // with its 0
    body += kSoftware;
    std::string chunk;
    put32(chunk, uint32_t(body.size() - 4));
    chunk += body;
    put32(chunk,
          uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return chunk;
}

// The PNG file of pixels of the given libpng format (PNG_FORMAT_RGB or PNG_FORMAT_RGBA),
// encoded once into a buffer of the format's bound on the encoded size (the encoder writes after
// room left for the text chunk, which then goes in behind the signature and header); empty,
// with `error` set (naming `path`), when they cannot be encoded.
std::string encodePng(const std::string& path, int width, int height, png_uint_32 format,
                      const uint8_t* pixels, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = format;
    // Encoded fast, with fewer filters tried and less deflate effort: the screens' pictures are
    // mostly flat colour, so a third larger at a third of the time.
    image.flags = PNG_IMAGE_FLAG_FAST;
    const std::string text = softwareChunk();
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string file(text.size() + size, '\0');
    char* const encoded = file.data() + text.size();
    if (!png_image_write_to_memory(&image, encoded, &size, 0, pixels, 0, nullptr) ||
        size < kSignatureAndHeader) {
        error = "cannot encode '" + shown(path) + "': " + image.message;
        return "";
    }
    std::memmove(file.data(), encoded, kSignatureAndHeader);
    std::memcpy(file.data() + kSignatureAndHeader, text.data(), text.size());
    file.resize(text.size() + size);
    return file;
}

bool writePng(const std::string& path, int width, int height, png_uint_32 format,
              const uint8_t* pixels, std::string& error) {
    const std::string file = encodePng(path, width, height, format, pixels, error);
    return !file.empty() && writeFileAtomically(path, file, error);
}

}  // namespace

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error) {
    return writePng(path, width, height, PNG_FORMAT_RGB, rgb, error);
}

bool writeRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba,
                  std::string& error) {
    return writePng(path, width, height, PNG_FORMAT_RGBA, rgba, error);
}

std::string writeNewRgbPng(const std::string& stem, int width, int height, const uint8_t* rgb,
                           std::string& error) {
    const std::string file = encodePng(stem + ".png", width, height, PNG_FORMAT_RGB, rgb, error);
    return file.empty() ? "" : writeNewFile(stem, ".png", file, error);
}

}  // namespace host
