// The WebAssembly build's own deflate encoder, checked natively: zlib's inflate gives back every
// input, from empty to repeats across the whole 32 KiB window, and flat pictures shrink.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zlib_stream.h"

namespace {

std::vector<uint8_t> inflated(const std::vector<uint8_t>& z, size_t size) {
    std::vector<uint8_t> out(size + 1);
    uLongf length = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &length, z.data(), uLong(z.size())), Z_OK);
    out.resize(length);
    return out;
}

// Bytes that repeat nothing, from a fixed seed.
std::vector<uint8_t> noise(size_t size, uint32_t seed) {
    std::vector<uint8_t> out(size);
    for (auto& byte : out) {
        seed = seed * 1664525u + 1013904223u;
        byte = uint8_t(seed >> 24);
    }
    return out;
}

// A block of noise, then the same block again `distance` bytes on: a back reference as far as the
// window allows, or one byte past it.
std::vector<uint8_t> repeatedAt(size_t distance) {
    auto out = noise(distance, 7);
    const auto again = noise(600, 7);
    out.insert(out.end(), again.begin(), again.end());
    return out;
}

TEST(ZlibStream, InflatesToEveryInput) {
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"one byte", {0xAB}},
        {"three bytes", {1, 2, 3}},
        {"a run of zeros", std::vector<uint8_t>(100000, 0)},
        {"noise", noise(70000, 1)},
        {"every byte value",
         [] {
             std::vector<uint8_t> v;
             for (int i = 0; i < 1024; ++i) v.push_back(uint8_t(i * 7));
             return v;
         }()},
        {"a repeat at 32767", repeatedAt(32767)},
        {"a repeat at 32768", repeatedAt(32768)},
        {"a repeat past the window", repeatedAt(32769)},
    };
    for (const auto& [name, raw] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(inflated(host::zlibFixedHuffman(raw), raw.size()), raw);
    }
}

TEST(ZlibStream, AFlatPictureShrinksToAFewPerCent) {
    // 256 x 192 RGB rows of eight-pixel blocks of four colours, each row repeated eight times.
    std::vector<uint8_t> raw;
    for (int y = 0; y < 192; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 3; ++c) raw.push_back(uint8_t(((x / 8 + y / 8) % 4) * 60 + c));
    }
    const auto z = host::zlibFixedHuffman(raw);
    EXPECT_EQ(inflated(z, raw.size()), raw);
    EXPECT_LT(z.size(), raw.size() / 25) << z.size() << " of " << raw.size() << " bytes";
}

}  // namespace
