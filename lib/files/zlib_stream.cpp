// A small deflate encoder: greedy matching through hash chains, one block, fixed Huffman codes.
#include "zlib_stream.h"

#include <algorithm>
#include <array>

namespace host {
namespace {

constexpr size_t kWindow = 32768;
constexpr size_t kShortest = 3, kLongest = 258;
// How many earlier places with the same first three bytes a match is looked for at.
constexpr int kTries = 64;
constexpr int kHashBits = 15;

// Entry i is the shortest length of symbol 257 + i; the extra bits in the next table count up from
// it.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                    4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                    9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits from the least significant up, as deflate packs them.
class Bits {
public:
    explicit Bits(std::vector<uint8_t>& out) : out_(out) {}
    void put(uint32_t value, int count) {
        // Fewer than 8 bits wait here between calls, so the 13 of the longest distance extra still
        // fit. The value must have no bits above count, or they would spoil the bits that follow.
        pending_ |= value << filled_;
        filled_ += count;
        for (; filled_ >= 8; filled_ -= 8, pending_ >>= 8) out_.push_back(uint8_t(pending_));
    }
    // A Huffman code goes most significant bit first.
    void code(uint32_t value, int count) {
        uint32_t reversed = 0;
        for (int i = 0; i < count; ++i) reversed |= ((value >> i) & 1) << (count - 1 - i);
        put(reversed, count);
    }
    // Pads the last byte with zero bits, so that what is appended next starts on a whole byte.
    void flush() {
        if (filled_ > 0) out_.push_back(uint8_t(pending_));
        pending_ = 0;
        filled_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint32_t pending_ = 0;
    int filled_ = 0;
};

// The fixed literal/length code of symbol 0..287.
void symbol(Bits& bits, unsigned s) {
    if (s < 144)
        bits.code(0x30 + s, 8);
    else if (s < 256)
        bits.code(0x190 + s - 144, 9);
    else if (s < 280)
        bits.code(s - 256, 7);
    else
        bits.code(0xC0 + s - 280, 8);
}

// Length must be 3 to 258 and distance 1 to 32768, or the table searches give a wrong entry.
// Length 20 falls under base 19, entry 12: symbol 269, then 1 in 2 extra bits. Distance 100 falls
// under base 97, entry 13: code 13, then 3 in 5 extra bits.
void backReference(Bits& bits, size_t length, size_t distance) {
    const auto l = size_t(std::upper_bound(kLengthBase.begin(), kLengthBase.end(), length) -
                          kLengthBase.begin()) -
                   1;
    symbol(bits, unsigned(257 + l));
    bits.put(uint32_t(length - kLengthBase[l]), kLengthExtra[l]);
    const auto d = size_t(std::upper_bound(kDistanceBase.begin(), kDistanceBase.end(), distance) -
                          kDistanceBase.begin()) -
                   1;
    bits.code(uint32_t(d), 5);
    bits.put(uint32_t(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        // Reduced at every byte, so both sums stay below 65521 and fit the 16 bits each gets in
        // the result.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

}  // namespace

// Takes the longest match found at each place, or one literal, and never tests whether starting a
// byte later would do better. Empty input gives 78 01 03 00 and the checksum 00 00 00 01.
std::vector<uint8_t> zlibFixedHuffman(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    Bits bits(z);
    bits.put(1, 1);  // the last block
    bits.put(1, 2);  // fixed codes

    // head: the latest place of each hash; previous: the place before it with the same hash.
    std::vector<int32_t> head(size_t(1) << kHashBits, -1);
    std::vector<int32_t> previous(kWindow, -1);
    const size_t n = raw.size();
    const auto hashAt = [&](size_t at) {
        const uint32_t v = uint32_t(raw[at]) << 16 | uint32_t(raw[at + 1]) << 8 | raw[at + 2];
        // Different triples can share a hash; that only costs a try, since the search compares the
        // bytes themselves.
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    const auto insert = [&](size_t at) {
        // The hash reads three bytes, so the last two places are never entered.
        if (at + kShortest > n) return;
        const uint32_t h = hashAt(at);
        previous[at % kWindow] = head[h];
        head[h] = int32_t(at);
    };
    for (size_t at = 0; at < n;) {
        size_t best = 0, distance = 0;
        if (at + kShortest <= n) {
            const size_t most = std::min(kLongest, n - at);
            int32_t candidate = head[hashAt(at)];
            for (int tries = kTries; candidate >= 0 && tries > 0 && best < most; --tries) {
                const auto from = size_t(candidate);
                // A chain runs from the nearest place to the farthest, so the first one out of
                // reach ends the search.
                if (at - from > kWindow - 1) break;
                size_t length = 0;
                while (length < most && raw[from + length] == raw[at + length]) ++length;
                // Only a longer match replaces the best, so a tie keeps the nearer place, whose
                // distance needs no more bits.
                if (length > best) {
                    best = length;
                    distance = at - from;
                }
                candidate = previous[from % kWindow];
                if (candidate >= int32_t(from)) break;  // that slot has been reused since
            }
        }
        if (best >= kShortest) {
            backReference(bits, best, distance);
        } else {
            // Matches of one or two bytes, left by a hash collision, have no length code and are
            // dropped for a literal.
            best = 1;
            symbol(bits, raw[at]);
        }
        // Places inside a match are entered too, so later matches can start there. This comes
        // after the search, or a place would find itself at distance 0.
        for (size_t i = 0; i < best; ++i) insert(at + i);
        at += best;
    }
    symbol(bits, 256);  // the block's end
    bits.flush();
    const uint32_t check = adler32(raw);
    // The checksum goes most significant byte first, and must follow the flush to land behind the
    // block's last bits.
    for (int shift = 24; shift >= 0; shift -= 8) z.push_back(uint8_t(check >> shift));
    return z;
}

}  // namespace host
