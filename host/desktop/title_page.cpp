/*
 * Scans 32 two-byte entries at kConsoleMap and stops at the first with high byte 0xF0 and a low
 * byte above the space.
 */
#include "title_page.h"

#include <cstdint>

#include "device.h"
#include "regs.h"

namespace desktop {

bool titlePageShown() {
    constexpr int kColumns = 32;
    const nds::MemoryView top = nds::Device::get().memory(regs::kConsoleMap, kColumns * 2);
    for (int c = 0; c < int(top.size() / 2); ++c) {
        const auto entry = top.at<uint16_t>(c);
        if ((entry & 0xFF00) == 0xF000 && (entry & 0xFF) > ' ') return true;  // a character
    }
    return false;
}

}  // namespace desktop
