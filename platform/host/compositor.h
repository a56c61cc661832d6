#pragma once
// The two 2D display engines' picture, made from their registers, palettes and background
// memory as the hardware would: text backgrounds of 4- or 8-bit tiles, and on backgrounds 2 and
// 3 the extended affine bitmaps (8-bit paletted or 16-bit direct colour), layered by priority
// over the backdrop (palette entry 0).
//
// An engine's registers are decoded when they are written. It composes its picture again only
// when the decoded registers, the bank mapping or a store to the memory it reads (seen by the
// write watch) may have changed it, and counts a new picture only when the pixels differ.
#include <cstdint>

#include "memory.h"
#include "screen.h"
#include "write_watch.h"

namespace nds {

// One background as its control, scroll and affine registers and DISPCNT set it.
struct Background {
    enum class Kind : uint8_t { None, Text, Bitmap8, Bitmap16 };
    Kind kind = Kind::None;
    uint8_t priority = 0;
    bool colors256 = false;  // text: 8-bit tiles
    bool wrap = false;       // bitmap: the picture repeats beyond its edges
    uint16_t width = 256, height = 256;
    uint32_t charBase = 0, mapBase = 0;  // text: offsets into the engine's background memory
    uint32_t bitmapBase = 0;             // bitmap: the same
    uint16_t hofs = 0, vofs = 0;         // text scroll
    int32_t pa = 0, pb = 0, pc = 0, pd = 0, refx = 0, refy = 0;  // bitmap: 8 fraction bits
    bool operator==(const Background&) const = default;
};

struct EngineRegisters {
    uint8_t displayMode = 0;  // 0 off, 1 backgrounds, 2 a VRAM bank shown directly
    bool forcedBlank = false;
    uint8_t vramBank = 0;  // for display mode 2
    Background bg[4];
    uint8_t order[4] = {};  // the shown backgrounds, painted first to last
    uint8_t layers = 0;
    bool operator==(const EngineRegisters&) const = default;
};

// Decodes engine `index`'s registers from the register file `io` (the bytes from regs::kIoBase).
EngineRegisters decodeEngine(int index, const uint8_t* io);

class Engine {
public:
    // index 0 is the main engine (engine A), 1 the sub engine (engine B).
    Engine(int index, const uint8_t* io, const Memory& memory, WriteWatch& watch)
        : index_(index), io_(io), memory_(memory), watch_(watch) {}
    // The engine's registers were written: decoded again, and the picture made afresh when
    // they say something else.
    void registersWritten();
    // The banks were mapped anew: what the engine reads may lie elsewhere.
    void memoryRemapped() { stale_ = true; }
    // The picture as registers, palette and memory stand now.
    const Screen& compose();
    // Counts the pictures that differed from the one before.
    uint64_t generation() const { return generation_; }
    // The picture of count `generation` when the engine still holds it (the last one, or the
    // one before while nothing has been drawn over it), else nullptr.
    const Screen* pictureAt(uint64_t generation) const;

private:
    bool mustRender();
    void watchWhatIsRead();
    void render(Screen& out) const;
    void drawText(const Background& bg, Screen& out) const;
    // `backdrop`: the layer is the first painted and lays the backdrop under its clear pixels.
    void drawBitmap(const Background& bg, Screen& out, const uint16_t* backdrop) const;
    const uint16_t* palette() const;

    int index_;
    const uint8_t* io_;
    const Memory& memory_;
    WriteWatch& watch_;
    EngineRegisters regs_;
    bool stale_ = true;  // registers or mapping changed since the last picture
    Screen pictures_[2] = {};
    int shown_ = 0;
    bool previousKept_ = false;  // the other picture is the one of count generation_ - 1
    uint64_t generation_ = 0;
};

// Both screens of the device.
class Compositor {
public:
    Compositor(const uint8_t* io, const Memory& memory);
    // Everything decoded afresh after a reset of registers and memory.
    void reset();
    // Notes a write of the program to [addr, addr + size) in the I/O area, after it took effect.
    void ioWritten(uint32_t addr, int size);
    // The upper or lower screen: which engine drives which follows POWCNT1 bit 15; a screen
    // whose engine or the LCDs are unpowered is black.
    const Screen& screen(bool upper);
    // Advances each time the screen's picture changes, when another engine (or black) takes
    // the screen over too unless it shows the same pixels.
    uint64_t generation(bool upper);

private:
    // The engine showing on the screen, or -1 for black.
    int source(bool upper) const;

    const uint8_t* io_;
    WriteWatch watch_;
    Engine engines_[2];
    uint16_t powcnt_ = 0;
    Screen black_{};
    static constexpr int kNone = -2;  // no picture seen yet
    struct Seen {
        int source = kNone;
        uint64_t engineGeneration = 0, generation = 0;
    } seen_[2];
};

}  // namespace nds
