// PNG files without a compression library: each row the difference from the row above (an
// enlarged picture's repeated rows become zeros), deflated with the fixed Huffman codes. The
// WebAssembly build's runner and the page's icons are written this way.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "atomic_file.h"
#include "png_writer.h"
#include "zlib_stream.h"

namespace host {
namespace {

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// `channels` bytes a pixel: 3 for RGB (PNG colour type 2), 4 for RGBA (type 6).
bool writePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              std::string& error) {
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});  // no interlace
    std::vector<uint8_t> raw;
    const size_t row = size_t(width) * size_t(channels);
    for (int y = 0; y < height; ++y) {
        raw.push_back(2);  // the "up" filter: each byte less the one above it
        const uint8_t* line = pixels + y * row;
        for (size_t x = 0; x < row; ++x)
            raw.push_back(uint8_t(line[x] - (y > 0 ? line[x - row] : 0)));
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibFixedHuffman(raw));
    chunk(png, "IEND", {});

    const std::string_view file(reinterpret_cast<const char*>(png.data()), png.size());
    return writeFileAtomically(path, file, error);
}

}  // namespace

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error) {
    return writePng(path, width, height, 3, rgb, error);
}

bool writeRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba,
                  std::string& error) {
    return writePng(path, width, height, 4, rgba, error);
}

}  // namespace host
