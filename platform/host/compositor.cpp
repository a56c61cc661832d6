#include "compositor.h"

#include <algorithm>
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
    const bool text =
        bg < 2 || (bg == 2 && (mode == 0 || mode == 1 || mode == 3)) || (bg == 3 && mode == 0);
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
        uint16_t* row = &out[y * kScreenWidth];
        // One map entry and one row of its tile serve up to eight pixels.
        for (int x = -int(hofs & 7); x < kScreenWidth; x += 8) {
            const uint32_t tx = (x + hofs) % width;
            const uint32_t block = (tx >= 256 ? 1 : 0) + (ty >= 256 ? (width == 512 ? 2 : 1) : 0);
            const uint8_t* e = memory_.background(
                index_, mapBase + block * 0x800 + (((ty & 255) / 8) * 32 + (tx & 255) / 8) * 2);
            if (!e) continue;
            const uint16_t entry = read16(e);
            const uint32_t py = (entry & 0x800) ? 7 - (ty & 7) : (ty & 7);
            const uint32_t tile = entry & 0x3FF;
            const uint8_t* t = memory_.background(
                index_, charBase + (colors256 ? tile * 64 + py * 8 : tile * 32 + py * 4));
            if (!t) continue;
            const bool hflip = entry & 0x400;
            const uint16_t* bank = pal + (colors256 ? 0 : (entry >> 12) * 16);
            for (int i = 0; i < 8; ++i) {
                const int sx = x + i;
                if (unsigned(sx) >= unsigned(kScreenWidth)) continue;
                const uint32_t px = hflip ? 7 - i : i;
                const uint32_t v = colors256 ? t[px] : (t[px >> 1] >> ((px & 1) * 4)) & 15;
                if (v) row[sx] = bank[v] & kWhite;
            }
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
    const int bytesPerPixel = type == Layer::Bitmap16 ? 2 : 1;
    for (int y = 0; y < kScreenHeight; ++y) {
        int32_t sx = refx + pb * y, sy = refy + pd * y;
        uint16_t* row = &out[y * kScreenWidth];
        // Unrotated and unscaled (the common case): a screen row is one run of a bitmap row.
        if (pa == 0x100 && pc == 0 && (sx & 0xFF) == 0 && (sy >> 8) >= 0 && (sy >> 8) < height &&
            (sx >> 8) >= 0 && (sx >> 8) + kScreenWidth <= width) {
            const uint32_t start = base + uint32_t((sy >> 8) * width + (sx >> 8)) * bytesPerPixel;
            const uint8_t* first = memory_.background(index_, start);
            const uint8_t* last =
                memory_.background(index_, start + (kScreenWidth - 1) * bytesPerPixel);
            if (first && last == first + (kScreenWidth - 1) * bytesPerPixel) {
                if (type == Layer::Bitmap16) {
                    uint16_t src[kScreenWidth];
                    std::memcpy(src, first, sizeof src);
                    for (int x = 0; x < kScreenWidth; ++x)
                        row[x] = (src[x] & 0x8000) ? uint16_t(src[x] & kWhite) : row[x];
                } else {
                    for (int x = 0; x < kScreenWidth; ++x)
                        if (first[x]) row[x] = pal[first[x]] & kWhite;
                }
                continue;
            }
        }
        for (int x = 0; x < kScreenWidth; ++x, sx += pa, sy += pc) {
            int32_t tx = sx >> 8, ty = sy >> 8;
            if (wrap) {
                tx &= width - 1;
                ty &= height - 1;
            } else if (tx < 0 || ty < 0 || tx >= width || ty >= height) {
                continue;
            }
            const uint32_t pixel = uint32_t(ty) * width + uint32_t(tx);
            const uint8_t* p = memory_.background(index_, base + pixel * bytesPerPixel);
            if (!p) continue;
            if (type == Layer::Bitmap16) {
                const uint16_t c = read16(p);
                if (c & 0x8000) row[x] = c & kWhite;
            } else if (*p) {
                row[x] = pal[*p] & kWhite;
            }
        }
    }
}

void Engine::visit(const uint8_t* data, size_t size) {
    if (cursor_ + size > inputs_.size()) {
        inputs_.resize(cursor_ + size);
        same_ = false;
    }
    if (!same_ || std::memcmp(&inputs_[cursor_], data, size) != 0) {
        std::memcpy(&inputs_[cursor_], data, size);
        same_ = false;
    }
    cursor_ += size;
}

void Engine::visitMemory(uint32_t offset, uint32_t size) {
    const uint32_t end = offset + size;
    while (offset < end) {
        const uint32_t piece =
            std::min(end - offset, Memory::kSlotSize - offset % Memory::kSlotSize);
        const uint8_t* p = memory_.background(index_, offset);
        const uint8_t mapped = p != nullptr;
        visit(&mapped, 1);
        if (p) visit(p, piece);
        offset += piece;
    }
}

bool Engine::inputsUnchanged() {
    cursor_ = 0;
    same_ = valid_;
    visit(io_ + (regs::kEngineBase[index_] - regs::kIoBase), 0x70);
    visit(reinterpret_cast<const uint8_t*>(palette()), 512);
    const uint32_t dispcnt = io32(regs::DISPCNT);
    for (int bg = 0; bg < 4; ++bg) {
        const Layer type = layerType(bg, dispcnt);
        const uint16_t cnt = io16(regs::BG0CNT + 2 * bg);
        if (type == Layer::Text) {
            uint32_t charBase = ((cnt >> 2) & 15) * 0x4000, mapBase = ((cnt >> 8) & 31) * 0x800;
            if (index_ == 0) {
                charBase += ((dispcnt >> 24) & 7) * 0x10000;
                mapBase += ((dispcnt >> 27) & 7) * 0x10000;
            }
            static constexpr uint32_t kMapBlocks[4] = {1, 2, 2, 4};
            visitMemory(mapBase, 0x800 * kMapBlocks[cnt >> 14]);
            visitMemory(charBase, (cnt & 0x80) ? 0x10000 : 0x8000);
        } else if (type == Layer::Bitmap8 || type == Layer::Bitmap16) {
            static constexpr uint32_t kPixels[4] = {128 * 128, 256 * 256, 512 * 256, 512 * 512};
            visitMemory(((cnt >> 8) & 31) * 0x4000,
                        kPixels[cnt >> 14] * (type == Layer::Bitmap16 ? 2 : 1));
        }
    }
    if (cursor_ != inputs_.size()) {
        inputs_.resize(cursor_);
        same_ = false;
    }
    return same_;
}

const Screen& Engine::compose() {
    const uint32_t displayMode = (io32(regs::DISPCNT) >> 16) & 3;
    if (displayMode == 2) {  // VRAM display reads a bank directly: always drawn afresh
        render(picture_);
        valid_ = false;
        return picture_;
    }
    if (!inputsUnchanged()) {
        render(picture_);
        valid_ = true;
    }
    return picture_;
}

void Engine::render(Screen& out) const {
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

const Screen& Compositor::screen(bool upper) {
    uint16_t powcnt;
    std::memcpy(&powcnt, io_ + (regs::POWCNT1 - regs::kIoBase), 2);
    const int engine = (powcnt & 0x8000) ? (upper ? 0 : 1) : (upper ? 1 : 0);
    const uint16_t enginePower = engine == 0 ? 0x0002 : 0x0200;
    if (!(powcnt & 1) || !(powcnt & enginePower)) return black_;
    return engines_[engine].compose();
}

}  // namespace nds
