/*
 * Turns registers, palettes and background memory into the two screens' pictures, drawing again
 * only when something may have changed. A register write enters through Compositor::ioWritten,
 * which has the engine concerned decode its registers and mark itself stale if they differ. Asking
 * for a screen picks an engine from the power register and calls its compose, which draws into the
 * spare one of two buffers and swaps them if the pixels differ. Both engines share one write
 * watch, each under its own index. The picture counts rest on that pixel comparison, first per
 * engine and then per screen.
 */
#include "compositor.h"

#include <algorithm>
#include <cstring>

#include "regs.h"

namespace nds {
namespace {

// All 15 colour bits set; also used as the mask that drops bit 15 from a stored colour.
constexpr uint16_t kWhite = 0x7FFF;

// Put together from bytes, so the address need not be aligned.
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p) { return read16(p) | uint32_t(read16(p + 2)) << 16; }
// Where the register at `addr` lies in the register file `io`.
const uint8_t* inIo(const uint8_t* io, uint32_t addr) { return io + (addr - regs::kIoBase); }

// The registers of the affine backgrounds 2 and 3.
struct AffineSet {
    uint32_t pa, pb, pc, pd, x, y;
};
constexpr AffineSet kAffineSets[2] = {
    {regs::BG2PA, regs::BG2PB, regs::BG2PC, regs::BG2PD, regs::BG2X, regs::BG2Y},
    {regs::BG3PA, regs::BG3PB, regs::BG3PC, regs::BG3PD, regs::BG3X, regs::BG3Y}};

// Both ranges exclude their end: a 4-byte write at start - 2 overlaps, one at start - 4 does not.
bool overlaps(uint32_t addr, int size, uint32_t start, uint32_t length) {
    return addr < start + length && addr + uint32_t(size) > start;
}

Background::Kind kindOf(int bg, uint32_t dispcnt, uint16_t cnt) {
    using Kind = Background::Kind;
    // Bits 8 to 11 of DISPCNT switch backgrounds 0 to 3 on.
    if (!(dispcnt & (0x100u << bg))) return Kind::None;
    const uint32_t mode = dispcnt & 7;
    const bool text =
        bg < 2 || (bg == 2 && (mode == 0 || mode == 1 || mode == 3)) || (bg == 3 && mode == 0);
    if (text) return Kind::Text;
    // Background 2 is extended in mode 5 alone, background 3 in modes 3 to 5. In mode 4, then,
    // background 2 is neither text nor extended and is left out.
    const bool extended = (bg == 2 && mode == 5) || (bg == 3 && mode >= 3 && mode <= 5);
    if (!extended) return Kind::None;      // plain affine tile maps are not modelled
    if (!(cnt & 0x80)) return Kind::None;  // affine maps of 16-bit entries: not modelled
    return (cnt & 0x04) ? Kind::Bitmap16 : Kind::Bitmap8;
}

}  // namespace

EngineRegisters decodeEngine(int index, const uint8_t* io) {
    // The engine's copy of the main engine's register at `addr`.
    auto at = [&](uint32_t addr) { return inIo(io, addr + (index == 0 ? 0 : regs::kSubEngine)); };
    EngineRegisters r;
    const uint32_t dispcnt = read32(at(regs::DISPCNT));
    // The sub engine has one mode bit here, so it never reaches mode 2, the direct view of a bank.
    r.displayMode = uint8_t((dispcnt >> 16) & (index == 0 ? 3 : 1));
    r.forcedBlank = dispcnt & 0x80;
    if (r.displayMode == 2) r.vramBank = uint8_t((dispcnt >> 18) & 3);
    // The backgrounds keep their defaults when they are not shown, so writes to their registers
    // compare equal and cause no redraw.
    if (r.displayMode != 1 || r.forcedBlank) return r;
    for (int n = 0; n < 4; ++n) {
        Background& bg = r.bg[n];
        const uint16_t cnt = read16(at(regs::BG0CNT + 2 * n));
        bg.kind = kindOf(n, dispcnt, cnt);
        bg.priority = uint8_t(cnt & 3);
        // The top two bits of a 16-bit value, so 0 to 3, which keeps the table lookups below in
        // range.
        const int size = cnt >> 14;
        if (bg.kind == Background::Kind::Text) {
            bg.charBase = ((cnt >> 2) & 15) * 0x4000;
            bg.mapBase = ((cnt >> 8) & 31) * 0x800;
            if (index == 0) {  // the main engine's 64 KiB steps of DISPCNT
                bg.charBase += ((dispcnt >> 24) & 7) * 0x10000;
                bg.mapBase += ((dispcnt >> 27) & 7) * 0x10000;
            }
            bg.colors256 = cnt & 0x80;
            bg.width = (size & 1) ? 512 : 256;
            bg.height = (size & 2) ? 512 : 256;
            bg.hofs = read16(at(regs::BG0HOFS + 4 * n)) & 511;
            bg.vofs = read16(at(regs::BG0HOFS + 4 * n + 2)) & 511;
        } else if (bg.kind != Background::Kind::None) {
            static constexpr uint16_t kWidths[4] = {128, 256, 512, 512};
            static constexpr uint16_t kHeights[4] = {128, 256, 256, 512};
            bg.bitmapBase = ((cnt >> 8) & 31) * 0x4000;
            bg.width = kWidths[size];
            bg.height = kHeights[size];
            bg.wrap = cnt & 0x2000;
            // kindOf gives a bitmap kind to backgrounds 2 and 3 alone, so the index is 0 or 1.
            const AffineSet& set = kAffineSets[n - 2];
            // Signed with 8 fraction bits: 0x0100 is a step of 1 pixel, 0xFF00 a step of -1.
            bg.pa = int16_t(read16(at(set.pa)));
            bg.pb = int16_t(read16(at(set.pb)));
            bg.pc = int16_t(read16(at(set.pc)));
            bg.pd = int16_t(read16(at(set.pd)));
            // The reference point is a signed 28-bit value with 8 fraction bits.
            bg.refx = int32_t(read32(at(set.x)) << 4) >> 4;
            // The two shifts spread bit 27 over the top bits: 0x0FFFFF00 becomes 0xFFFFF000, then
            // -256, which is one pixel before the edge.
            bg.refy = int32_t(read32(at(set.y)) << 4) >> 4;
        }
    }
    // Painted from the back: priority 3 first, and within one priority the higher background.
    for (int priority = 3; priority >= 0; --priority)
        for (int n = 3; n >= 0; --n)
            if (r.bg[n].kind != Background::Kind::None && r.bg[n].priority == priority)
                r.order[r.layers++] = uint8_t(n);
    return r;
}

// ---- Engine -----------------------------------------------------------------------------------

const uint16_t* Engine::palette() const {
    return reinterpret_cast<const uint16_t*>(
        uintptr_t{regs::kPaletteBase + (index_ ? regs::kSubPaletteOffset : 0)});
}

void Engine::registersWritten() {
    const EngineRegisters r = decodeEngine(index_, io_);
    // A write that leaves the decoded state as it was keeps the finished picture valid.
    if (r == regs_) return;
    regs_ = r;
    stale_ = true;
}

void Engine::watchWhatIsRead() {
    // A white screen does not depend on memory, and mode 2 is drawn every time, so neither needs a
    // watch.
    if (regs_.displayMode != 1 || regs_.forcedBlank) return;
    watch_.watch(index_, regs::kPaletteBase + (index_ ? regs::kSubPaletteOffset : 0), 512);
    const uint32_t window = index_ ? regs::kSubBgVram : regs::kMainBgVram;
    // A span of background memory, in the pieces that are mapped; neighbouring pieces are
    // watched as one.
    uint32_t runStart = 0, runEnd = 0;
    // Ends the current run. An empty run has equal ends and is not watched.
    auto flush = [&] {
        if (runEnd > runStart) watch_.watch(index_, window + runStart, runEnd - runStart);
        runStart = runEnd = 0;
    };
    auto span = [&](uint32_t offset, uint32_t size) {
        for (const uint32_t end = offset + size; offset < end;) {
            // Pieces stop at slot boundaries, because each slot is looked up for a mapping on its
            // own.
            const uint32_t piece =
                std::min(end - offset, Memory::kSlotSize - offset % Memory::kSlotSize);
            if (!memory_.background(index_, offset)) {
                flush();
            } else {
                if (offset != runEnd) flush();
                if (runEnd == runStart) runStart = offset;
                runEnd = offset + piece;
            }
            offset += piece;
        }
        flush();
    };
    for (int i = 0; i < regs_.layers; ++i) {
        const Background& bg = regs_.bg[regs_.order[i]];
        if (bg.kind == Background::Kind::Text) {
            // A map block of 32 x 32 two-byte entries takes 0x800 bytes, so a 512 x 256 background
            // spans 0x1000.
            span(bg.mapBase, 0x800u * (bg.width / 256) * (bg.height / 256));
            // A map entry can name 1024 tiles of 64 or 32 bytes; the whole set is watched,
            // whichever tiles the map uses.
            span(bg.charBase, bg.colors256 ? 0x10000 : 0x8000);
        } else {
            // Unscaled vertically, only the rows on the screen are read.
            int32_t rowFirst = 0, rowEnd = bg.height;
            if (bg.pc == 0 && bg.pd == 0x100 && !bg.wrap) {
                // With refy 0x1000 the first row read is 16; a negative refy starts above the
                // bitmap and is clamped to row 0.
                rowFirst = std::max(0, bg.refy >> 8);
                rowEnd = std::min<int32_t>(bg.height, (bg.refy >> 8) + kScreenHeight);
            }
            const uint32_t rowBytes = bg.width * (bg.kind == Background::Kind::Bitmap16 ? 2u : 1u);
            // A bitmap wholly above or below the screen leaves no rows, and the unsigned sizes
            // must not be formed from a negative count.
            if (rowEnd > rowFirst)
                span(bg.bitmapBase + uint32_t(rowFirst) * rowBytes,
                     uint32_t(rowEnd - rowFirst) * rowBytes);
        }
    }
}

bool Engine::mustRender() {
    // A VRAM bank shown directly is read whatever its mapping: drawn afresh each time.
    if (regs_.displayMode == 2) return true;
    if (stale_) {
        // The old watches may cover memory that is no longer read, so they go before the new ones
        // are laid.
        watch_.unwatchAll(index_);
        watchWhatIsRead();
        stale_ = false;
        return true;
    }
    return watch_.review(index_);
}

const Screen& Engine::compose() {
    if (!mustRender()) return pictures_[shown_];
    Screen& next = pictures_[1 - shown_];
    render(next);
    // When the pixels are equal, the spare buffer has just been overwritten and no longer holds
    // the picture before this one, so previousKept_ must become false. The shown buffer and the
    // count then stay as they are.
    previousKept_ = std::memcmp(next.data(), pictures_[shown_].data(), sizeof next) != 0;
    if (previousKept_) {
        shown_ = 1 - shown_;
        ++generation_;
    }
    return pictures_[shown_];
}

const Screen* Engine::pictureAt(uint64_t generation) const {
    // With a count of 5, picture 5 is the shown buffer, and picture 4 is the other one as long as
    // previousKept_ holds.
    if (generation == generation_) return &pictures_[shown_];
    if (previousKept_ && generation + 1 == generation_) return &pictures_[1 - shown_];
    return nullptr;
}

void Engine::render(Screen& out) const {
    if (regs_.displayMode == 0 || regs_.forcedBlank) {
        out.fill(kWhite);
        return;
    }
    if (regs_.displayMode == 2) {  // VRAM display: a bank shown as 16-bit pixels
        const uint8_t* bank = memory_.bank(regs_.vramBank);
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
            out[i] = read16(bank + 2 * i) & kWhite;
        return;
    }
    const uint16_t backdrop = palette()[0] & kWhite;
    // A 16-bit bitmap at the back lays the backdrop itself, where its pixels are clear.
    const bool bitmapFirst =
        regs_.layers > 0 && regs_.bg[regs_.order[0]].kind == Background::Kind::Bitmap16;
    // Skipping the fill is sound because drawBitmap, given a backdrop, writes every pixel of every
    // row.
    if (!bitmapFirst) out.fill(backdrop);
    for (int i = 0; i < regs_.layers; ++i) {
        const Background& bg = regs_.bg[regs_.order[i]];
        if (bg.kind == Background::Kind::Text)
            drawText(bg, out);
        else
            drawBitmap(bg, out, i == 0 && bitmapFirst ? &backdrop : nullptr);
    }
}

void Engine::drawText(const Background& bg, Screen& out) const {
    const uint16_t* pal = palette();
    for (int y = 0; y < kScreenHeight; ++y) {
        // Scrolling wraps round the map: row 100 with vofs 200 reads row 44 of a 256-pixel-high
        // background.
        const uint32_t ty = (y + bg.vofs) % bg.height;
        uint16_t* row = &out[y * kScreenWidth];
        // One map entry and one row of its tile serve up to eight pixels.
        for (int x = -int(bg.hofs & 7); x < kScreenWidth; x += 8) {
            // x starts at minus the fine scroll, so the sum is a multiple of 8 and not negative:
            // hofs 13 starts at x = -5 and tx = 8, the second map column.
            const uint32_t tx = (x + bg.hofs) % bg.width;
            // Blocks are numbered left to right, then down. At tx 300, ty 260 a 512 x 512 map uses
            // block 3; a 256 x 512 map has one block per row, so ty 260 means block 1.
            const uint32_t block =
                (tx >= 256 ? 1 : 0) + (ty >= 256 ? (bg.width == 512 ? 2 : 1) : 0);
            const uint8_t* e = memory_.background(
                index_, bg.mapBase + block * 0x800 + (((ty & 255) / 8) * 32 + (tx & 255) / 8) * 2);
            // Unmapped map or tile memory leaves these pixels as the layers behind painted them.
            if (!e) continue;
            const uint16_t entry = read16(e);
            // Bit 11 flips the tile vertically: row 2 is then taken from row 5.
            const uint32_t py = (entry & 0x800) ? 7 - (ty & 7) : (ty & 7);
            const uint32_t tile = entry & 0x3FF;
            const uint8_t* t = memory_.background(
                index_, bg.charBase + (bg.colors256 ? tile * 64 + py * 8 : tile * 32 + py * 4));
            if (!t) continue;
            const bool hflip = entry & 0x400;
            // A 4-bit tile picks one of 16 palettes of 16 colours by the entry's top four bits; an
            // 8-bit tile uses all 256 colours.
            const uint16_t* bank = pal + (bg.colors256 ? 0 : (entry >> 12) * 16);
            for (int i = 0; i < 8; ++i) {
                const int sx = x + i;
                // As unsigned, a negative sx becomes huge, so one test cuts off both the left and
                // the right edge.
                if (unsigned(sx) >= unsigned(kScreenWidth)) continue;
                const uint32_t px = hflip ? 7 - i : i;
                // Two pixels share a byte in 4-bit tiles, the left one in the low half: pixel 5 is
                // the high half of byte 2.
                const uint32_t v = bg.colors256 ? t[px] : (t[px >> 1] >> ((px & 1) * 4)) & 15;
                // Colour 0 is clear, whatever the palette holds there.
                if (v) row[sx] = bank[v] & kWhite;
            }
        }
    }
}

namespace {

// One screen row of 16-bit pixels: those with bit 15 set shown, the others left as they are, or
// given `backdrop` when there is one.
void directRow(uint16_t* __restrict row, const uint8_t* __restrict src, const uint16_t* backdrop) {
    // memcpy loads a pixel without needing alignment. Unlike read16 it takes the host's byte
    // order, so this relies on a little-endian host.
    auto pixel = [src](int x) {
        uint16_t c;
        std::memcpy(&c, src + 2 * x, 2);
        return c;
    };
    if (backdrop) {
        const uint16_t under = *backdrop;
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint16_t c = pixel(x);
            row[x] = (c & 0x8000) ? uint16_t(c & kWhite) : under;
        }
    } else {
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint16_t c = pixel(x);
            // Stores the old value back instead of skipping the pixel, which keeps the loop free
            // of conditional stores and easy to vectorise.
            row[x] = (c & 0x8000) ? uint16_t(c & kWhite) : row[x];
        }
    }
}

}  // namespace

void Engine::drawBitmap(const Background& bg, Screen& out, const uint16_t* backdrop) const {
    const uint16_t* pal = palette();
    const bool direct = bg.kind == Background::Kind::Bitmap16;
    const int bytesPerPixel = direct ? 2 : 1;
    const int32_t width = bg.width, height = bg.height;
    for (int y = 0; y < kScreenHeight; ++y) {
        // pb and pd move the starting point by one screen row, pa and pc by one pixel within it.
        // With pd 0x100 and refy 0, row 10 starts at sy 0xA00, bitmap row 10.
        int32_t sx = bg.refx + bg.pb * y, sy = bg.refy + bg.pd * y;
        uint16_t* row = &out[y * kScreenWidth];
        // Unrotated and unscaled (the common case): a screen row is one run of a bitmap row.
        if (bg.pa == 0x100 && bg.pc == 0 && (sx & 0xFF) == 0 && (sy >> 8) >= 0 &&
            (sy >> 8) < height && (sx >> 8) >= 0 && (sx >> 8) + kScreenWidth <= width) {
            const uint32_t start =
                bg.bitmapBase + uint32_t((sy >> 8) * width + (sx >> 8)) * bytesPerPixel;
            const uint8_t* first = memory_.background(index_, start);
            const uint8_t* last =
                memory_.background(index_, start + (kScreenWidth - 1) * bytesPerPixel);
            // The row may cross into a bank that lies elsewhere in this process. If its last pixel
            // is not at the expected distance from its first, the pixel-by-pixel path below looks
            // up each address.
            if (first && last == first + (kScreenWidth - 1) * bytesPerPixel) {
                if (direct) {
                    directRow(row, first, backdrop);
                } else {
                    for (int x = 0; x < kScreenWidth; ++x)
                        if (first[x]) row[x] = pal[first[x]] & kWhite;
                }
                continue;
            }
        }
        // Laid first, because the loop below passes over clear, unmapped and outside pixels
        // without writing them.
        if (backdrop) std::fill(row, row + kScreenWidth, *backdrop);
        for (int x = 0; x < kScreenWidth; ++x, sx += bg.pa, sy += bg.pc) {
            // The shift rounds down, so a position of -1 (just left of the edge) gives -1 and
            // counts as outside, where a division would give pixel 0.
            int32_t tx = sx >> 8, ty = sy >> 8;
            if (bg.wrap) {
                // Bitmap sizes are powers of two, so the mask wraps negative positions too: -1 &
                // 255 is 255.
                tx &= width - 1;
                ty &= height - 1;
            } else if (tx < 0 || ty < 0 || tx >= width || ty >= height) {
                continue;
            }
            const uint32_t pixel = uint32_t(ty) * width + uint32_t(tx);
            const uint8_t* p = memory_.background(index_, bg.bitmapBase + pixel * bytesPerPixel);
            if (!p) continue;
            if (direct) {
                const uint16_t c = read16(p);
                if (c & 0x8000) row[x] = c & kWhite;
            } else if (*p) {
                row[x] = pal[*p] & kWhite;
            }
        }
    }
}

// ---- Compositor -------------------------------------------------------------------------------

Compositor::Compositor(const uint8_t* io, const Memory& memory)
    : io_(io), engines_{{0, io, memory, watch_}, {1, io, memory, watch_}} {}

void Compositor::reset() {
    for (int e = 0; e < 2; ++e) {
        watch_.unwatchAll(e);
        engines_[e].registersWritten();
        // Needed even after registersWritten, which does nothing when the registers decode to the
        // same values although memory was reset.
        engines_[e].memoryRemapped();
    }
    powcnt_ = read16(inIo(io_, regs::POWCNT1));
    // kNone matches neither an engine nor black (-1), so the next generation() call counts a new
    // picture. The count itself is kept and goes on rising.
    for (Seen& s : seen_) s.source = kNone;
}

void Compositor::ioWritten(uint32_t addr, int size) {
    // One write can touch several register groups, so these tests are independent of one another.
    for (int e = 0; e < 2; ++e)
        if (overlaps(addr, size, regs::DISPCNT + e * regs::kSubEngine, regs::kEngineRegistersSize))
            engines_[e].registersWritten();
    if (overlaps(addr, size, regs::VRAMCNT_A, 4))
        for (Engine& e : engines_) e.memoryRemapped();
    if (overlaps(addr, size, regs::POWCNT1, 2)) powcnt_ = read16(inIo(io_, regs::POWCNT1));
}

int Compositor::source(bool upper) const {
    // Bit 15 set puts the main engine on the upper screen; clear, it goes to the lower one.
    const int engine = (powcnt_ & 0x8000) ? (upper ? 0 : 1) : (upper ? 1 : 0);
    const uint16_t enginePower = engine == 0 ? 0x0002 : 0x0200;
    // Bit 0 powers the LCDs, bit 1 the main engine and bit 9 the sub engine. With 0x8003 the upper
    // screen shows engine 0 and the lower one is black, as bit 9 is clear.
    if (!(powcnt_ & 1) || !(powcnt_ & enginePower)) return -1;
    return engine;
}

const Screen& Compositor::screen(bool upper) {
    const int s = source(upper);
    return s < 0 ? black_ : engines_[s].compose();
}

uint64_t Compositor::generation(bool upper) {
    const int s = source(upper);
    // Must come before the engine's count is read, since composing may advance it.
    const Screen& now = screen(upper);
    const uint64_t engineGeneration = s >= 0 ? engines_[s].generation() : 0;
    Seen& seen = seen_[upper ? 0 : 1];
    if (seen.source == s && seen.engineGeneration == engineGeneration) return seen.generation;
    // Another engine, or black, on the screen: a new picture unless the pixels are the same.
    bool same = false;
    if (seen.source != s && seen.source != kNone) {
        // The earlier source may have drawn on since; if it no longer holds the picture last seen,
        // this is null and the change counts as new.
        const Screen* before =
            seen.source < 0 ? &black_ : engines_[seen.source].pictureAt(seen.engineGeneration);
        same = before && std::memcmp(before->data(), now.data(), sizeof now) == 0;
    }
    // The new source is recorded even when the pixels match, so the next call returns early with
    // an unchanged count.
    seen = {s, engineGeneration, seen.generation + (same ? 0 : 1)};
    return seen.generation;
}

}  // namespace nds
