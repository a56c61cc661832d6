#pragma once
// The two 2D display engines' picture, made from their registers, palettes and background
// memory as the hardware would: text backgrounds of 4- or 8-bit tiles, and on backgrounds 2 and
// 3 the extended affine bitmaps (8-bit paletted or 16-bit direct colour), layered by priority
// over the backdrop (palette entry 0).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "memory.h"
#include "screen.h"

namespace nds {

class Engine {
public:
    // index 0 is the main engine (engine A), 1 the sub engine (engine B).
    Engine(int index, const uint8_t* io, const Memory& memory)
        : index_(index), io_(io), memory_(memory) {}
    // The engine's picture as its registers, palette and memory stand now. When none of what it
    // reads has changed since the last call, the last picture is returned as it is.
    const Screen& compose();

private:
    void render(Screen& out) const;
    // Compares everything the picture depends on with the copy kept from the last picture,
    // updating the copy; true when nothing differed.
    bool inputsUnchanged();
    // One piece of those inputs: compared at the cursor, copied where it differs.
    void visit(const uint8_t* data, size_t size);
    void visitMemory(uint32_t offset, uint32_t size);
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
    Screen picture_{};
    bool valid_ = false;
    std::vector<uint8_t> inputs_;
    size_t cursor_ = 0;
    bool same_ = false;
};

// Both screens of the device.
class Compositor {
public:
    Compositor(const uint8_t* io, const Memory& memory)
        : io_(io), engines_{{0, io, memory}, {1, io, memory}} {}
    // The upper or lower screen: which engine drives which follows POWCNT1 bit 15; a screen
    // whose engine or the LCDs are unpowered is black.
    const Screen& screen(bool upper);

private:
    const uint8_t* io_;
    Engine engines_[2];
    Screen black_{};
};

}  // namespace nds
