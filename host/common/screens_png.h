#pragma once
#include <string>

#include "screen.h"

namespace host {

// Writes the two screens as one PNG, the upper above the lower (256 x 384). Returns false and
// sets `error` when the file cannot be written.
bool writeScreensPng(const std::string& path, const nds::Screen& upper, const nds::Screen& lower,
                     std::string& error);

}  // namespace host
