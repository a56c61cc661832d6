#pragma once
#include <cstdint>
#include <vector>

namespace host {

// `raw` as a zlib stream (RFC 1950) of one deflate block (RFC 1951) with the fixed Huffman codes:
// repeats found within the last 32 KiB become back references, so that a picture of flat
// colours shrinks to a small part of its size. For builds without a compression library.
std::vector<uint8_t> zlibFixedHuffman(const std::vector<uint8_t>& raw);

}  // namespace host
