#include "compositor.h"

#include <cstring>

#include "regs.h"

namespace nds {
namespace {

constexpr uint16_t kWhite = 0x7FFF;
constexpr uint16_t kBlack = 0;

uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

uint16_t Engine::io16(uint32_t offset) const {
    uint16_t v;
    std::memcpy(&v, io_ + (regs::kEngineBase[index_] - regs::kIoBase) + offset, 2);
    return v;
}

uint32_t Engine::io32(uint32_t offset) const {
    uint32_t v;
    std::memcpy(&v, io_ + (regs::kEngineBase[index_] - regs::kIoBase) + offset, 4);
    return v;
}

const uint16_t* Engine::palette() const {
    return reinterpret_cast<const uint16_t*>(
        uintptr_t{regs::kPaletteBase + (index_ ? regs::kSubPaletteOffset : 0)});
}

Engine::Layer Engine::layerType(int bg, uint32_t dispcnt) const {
    if (!(dispcnt & (0x100u << bg))) return Layer::None;
    const uint32_t mode = dispcnt & 7;
    const bool text = bg < 2 || (bg == 2 && (mode == 0 || mode == 1 || mode == 3)) ||
                      (bg == 3 && mode == 0);
    if (text) return Layer::Text;
    const bool extended = (bg == 2 && mode == 5) || (bg == 3 && mode >= 3 && mode <= 5);
    if (!extended) return Layer::None;  // plain affine tile maps are not modelled
    const uint16_t cnt = io16(regs::BG0CNT + 2 * bg);
    if (!(cnt & 0x80)) return Layer::None;  // affine maps of 16-bit entries: not modelled
    return (cnt & 0x04) ? Layer::Bitmap16 : Layer::Bitmap8;
}

void Engine::drawText(int bg, uint32_t dispcnt, Screen& out) const {
    const uint16_t cnt = io16(regs::BG0CNT + 2 * bg);
    uint32_t charBase = ((cnt >> 2) & 15) * 0x4000;
    uint32_t mapBase = ((cnt >> 8) & 31) * 0x800;
    if (index_ == 0) {
        charBase += ((dispcnt >> 24) & 7) * 0x10000;
        mapBase += ((dispcnt >> 27) & 7) * 0x10000;
    }
    const bool colors256 = cnt & 0x80;
    const int size = cnt >> 14;
    const int width = (size & 1) ? 512 : 256, height = (size & 2) ? 512 : 256;
    const uint32_t hofs = io16(regs::BG0HOFS + 4 * bg) & 511;
    const uint32_t vofs = io16(regs::BG0HOFS + 4 * bg + 2) & 511;
    const uint16_t* pal = palette();
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint32_t ty = (y + vofs) % height;
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint32_t tx = (x + hofs) % width;
            uint32_t block = (tx >= 256 ? 1 : 0) + (ty >= 256 ? (width == 512 ? 2 : 1) : 0);
            const uint32_t entryOffset =
                mapBase + block * 0x800 + (((ty & 255) / 8) * 32 + (tx & 255) / 8) * 2;
            const uint8_t* e = memory_.background(index_, entryOffset);
            if (!e) continue;
            const uint16_t entry = read16(e);
            uint32_t px = tx & 7, py = ty & 7;
            if (entry & 0x400) px = 7 - px;
            if (entry & 0x800) py = 7 - py;
            const uint32_t tile = entry & 0x3FF;
            uint32_t index;
            if (colors256) {
                const uint8_t* t = memory_.background(index_, charBase + tile * 64 + py * 8 + px);
                if (!t || *t == 0) continue;
                index = *t;
            } else {
                const uint8_t* t =
                    memory_.background(index_, charBase + tile * 32 + py * 4 + px / 2);
                if (!t) continue;
                const uint32_t v = (px & 1) ? (*t >> 4) : (*t & 15);
                if (v == 0) continue;
                index = (entry >> 12) * 16 + v;
            }
            out[y * kScreenWidth + x] = pal[index] & kWhite;
        }
    }
}

void Engine::drawBitmap(int bg, Layer type, Screen& out) const {
    const uint16_t cnt = io16(regs::BG0CNT + 2 * bg);
    const uint32_t base = ((cnt >> 8) & 31) * 0x4000;
    static constexpr int kWidths[4] = {128, 256, 512, 512};
    static constexpr int kHeights[4] = {128, 256, 256, 512};
    const int width = kWidths[cnt >> 14], height = kHeights[cnt >> 14];
    const bool wrap = cnt & 0x2000;
    const uint32_t set = bg == 2 ? regs::BG2PA : regs::BG3PA;
    const int32_t pa = int16_t(io16(set)), pb = int16_t(io16(set + regs::PB));
    const int32_t pc = int16_t(io16(set + regs::PC)), pd = int16_t(io16(set + regs::PD));
    // The reference point is a signed 28-bit value with 8 fraction bits.
    const int32_t refx = int32_t(io32(set + regs::REFX) << 4) >> 4;
    const int32_t refy = int32_t(io32(set + regs::REFY) << 4) >> 4;
    const uint16_t* pal = palette();
    for (int y = 0; y < kScreenHeight; ++y) {
        int32_t sx = refx + pb * y, sy = refy + pd * y;
        for (int x = 0; x < kScreenWidth; ++x, sx += pa, sy += pc) {
            int32_t tx = sx >> 8, ty = sy >> 8;
            if (wrap) {
                tx &= width - 1;
                ty &= height - 1;
            } else if (tx < 0 || ty < 0 || tx >= width || ty >= height) {
                continue;
            }
            const uint32_t pixel = uint32_t(ty) * width + uint32_t(tx);
            if (type == Layer::Bitmap16) {
                const uint8_t* p = memory_.background(index_, base + pixel * 2);
                if (!p) continue;
                const uint16_t c = read16(p);
                if (c & 0x8000) out[y * kScreenWidth + x] = c & kWhite;
            } else {
                const uint8_t* p = memory_.background(index_, base + pixel);
                if (!p || *p == 0) continue;
                out[y * kScreenWidth + x] = pal[*p] & kWhite;
            }
        }
    }
}

void Engine::compose(Screen& out) const {
    const uint32_t dispcnt = io32(regs::DISPCNT);
    const uint32_t displayMode = (dispcnt >> 16) & (index_ == 0 ? 3 : 1);
    if (displayMode == 0 || (dispcnt & 0x80)) {  // display off, or forced blank
        out.fill(kWhite);
        return;
    }
    if (displayMode == 2) {  // VRAM display: a bank shown as 16-bit pixels
        const uint8_t* bank = memory_.bank((dispcnt >> 18) & 3);
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
            out[i] = read16(bank + 2 * i) & kWhite;
        return;
    }
    out.fill(palette()[0] & kWhite);
    // Painted from the back: priority 3 first, and within one priority the higher background.
    for (int priority = 3; priority >= 0; --priority) {
        for (int bg = 3; bg >= 0; --bg) {
            if ((io16(regs::BG0CNT + 2 * bg) & 3) != priority) continue;
            const Layer type = layerType(bg, dispcnt);
            if (type == Layer::Text) drawText(bg, dispcnt, out);
            if (type == Layer::Bitmap8 || type == Layer::Bitmap16) drawBitmap(bg, type, out);
        }
    }
}

void composeScreens(const uint8_t* io, const Memory& memory, Screen& upper, Screen& lower) {
    uint16_t powcnt;
    std::memcpy(&powcnt, io + (regs::POWCNT1 - regs::kIoBase), 2);
    Screen* a = (powcnt & 0x8000) ? &upper : &lower;
    Screen* b = (powcnt & 0x8000) ? &lower : &upper;
    if (!(powcnt & 1)) {
        upper.fill(kBlack);
        lower.fill(kBlack);
        return;
    }
    if (powcnt & 0x0002) Engine(0, io, memory).compose(*a); else a->fill(kBlack);
    if (powcnt & 0x0200) Engine(1, io, memory).compose(*b); else b->fill(kBlack);
}

}  // namespace nds
