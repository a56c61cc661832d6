// PNG files without a compression library: the picture in stored (uncompressed) deflate blocks.
// Larger than a compressed file, but any PNG reader takes it; the WebAssembly build's runner
// writes its pictures this way.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "atomic_file.h"
#include "png_writer.h"

namespace host {
namespace {

// Passing an earlier result as `crc` continues that checksum over more bytes, since the complement
// on return is undone by the one on entry. The table is built once, on the first call.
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

// `type` must point to at least four characters. The length written counts `data` alone, while the
// checksum covers the type and the data, so `start` is taken after the length is in place.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    // The largest length a stored block's 16-bit size field can hold.
    constexpr size_t kBlock = 65535;
    std::vector<uint8_t> z = {0x78, 0x01};
    // The Adler-32 sums of the uncompressed bytes; reducing at each step keeps both below 65521,
    // so `b` fits the upper half of the trailer.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // The test for 0 gives empty input its one final block. 70000 bytes make two: 65535 marked 0,
    // then 4465 marked 1 as the last.
    for (size_t at = 0; at == 0 || at < raw.size(); at += kBlock) {
        const size_t n = std::min(kBlock, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        // Length, then its complement, low byte first: 4465 (0x1171) goes out as 71 11 8E EE. The
        // checksum after the blocks is high byte first.
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    }
    put32(z, (b << 16) | a);
    return z;
}

// `channels` bytes a pixel: 3 for RGB (PNG colour type 2), 4 for RGBA (type 6).
bool writePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              std::string& error) {
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});  // no interlace
    std::vector<uint8_t> raw;
    // Rows are read tightly packed, so `pixels` must hold `height` * `row` bytes without padding.
    const size_t row = size_t(width) * size_t(channels);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), pixels + y * row, pixels + (y + 1) * row);
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibStored(raw));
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
