#pragma once
// The host model's cost model, in bus cycles (33.51 MHz; 2130 a line). The program runs
// natively, so the model's clock moves only by these charges and by the waits: two runs with the
// same keys and clock bytes see the same lines at the same accesses. The model charges the first
// group itself; the platform and the game charge the second group, the work of their loops,
// through hw::spend. On the cartridge the processor simply takes its time. The figures are the
// emulator's, measured by line at breakpoints after each drawing step (docs/performance.md).
#include <cstdint>

namespace cost {

// Charged by the model.
inline constexpr uint32_t kIoAccess = 4;   // one register access
inline constexpr uint32_t kDmaUnit = 2;    // one 16- or 32-bit unit copied by DMA
inline constexpr uint32_t kBiosCall = 40;  // entering a BIOS wait

// Charged by the program, per unit of its work.
inline constexpr uint32_t kConsoleChar = 39;      // one character through the console
inline constexpr uint32_t kConsoleCell = 6;       // one cell of the console cleared or scrolled
inline constexpr uint32_t kConsoleTileWord = 22;  // one 16-bit word of a console font tile
inline constexpr uint32_t kFill64Pixels = 75;     // 64 pixels of a page filled with a colour
inline constexpr uint32_t kBlitPixel = 2;         // one pixel of a picture copied to a page
inline constexpr uint32_t kPoint = 8;             // one pixel plotted on its own, the call included
inline constexpr uint32_t kGlyphPixel = 5;        // one glyph pixel visited by the text drawing
inline constexpr uint32_t kTextCall = 500;        // one call that prints a string on a page
inline constexpr uint32_t kRandomDraw = 130;      // one random number drawn and reduced

}  // namespace cost
