#pragma once
// The two 2D display engines' picture, made from their registers, palettes and background
// memory as the hardware would: text backgrounds of 4- or 8-bit tiles, and on backgrounds 2 and
// 3 the extended affine bitmaps (8-bit paletted or 16-bit direct colour), layered by priority
// over the backdrop (palette entry 0).
#include <cstdint>

#include "memory.h"
#include "screen.h"

namespace nds {

class Engine {
public:
    // index 0 is the main engine (engine A), 1 the sub engine (engine B).
    Engine(int index, const uint8_t* io, const Memory& memory)
        : index_(index), io_(io), memory_(memory) {}
    void compose(Screen& out) const;

private:
    enum class Layer { None, Text, Bitmap8, Bitmap16 };
    Layer layerType(int bg, uint32_t dispcnt) const;
    void drawText(int bg, uint32_t dispcnt, Screen& out) const;
    void drawBitmap(int bg, Layer type, Screen& out) const;
    uint16_t io16(uint32_t offset) const;
    uint32_t io32(uint32_t offset) const;
    const uint16_t* palette() const;

    int index_;
    const uint8_t* io_;
    const Memory& memory_;
};

// One screen: which engine drives the upper one follows POWCNT1 bit 15.
void composeScreen(const uint8_t* io, const Memory& memory, bool upper, Screen& out);

}  // namespace nds
