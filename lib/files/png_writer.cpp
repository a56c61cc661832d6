#include "png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <vector>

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

// Writes pixels of the given libpng format (PNG_FORMAT_RGB or PNG_FORMAT_RGBA).
bool writePng(const std::string& path, int width, int height, png_uint_32 format,
              const uint8_t* pixels, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = format;
    png_alloc_size_t size = 0;
    std::vector<uint8_t> png;
    if (png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr)) {
        png.resize(size);
        png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr);
    }
    if (png.size() < kSignatureAndHeader || PNG_IMAGE_FAILED(image)) {
        error = "cannot encode '" + shown(path) + "': " + image.message;
        return false;
    }
    const std::string_view encoded(reinterpret_cast<const char*>(png.data()), png.size());
    std::string file(encoded.substr(0, kSignatureAndHeader));
    file += softwareChunk();
    file += encoded.substr(kSignatureAndHeader);
    return writeFileAtomically(path, file, error);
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

}  // namespace host
