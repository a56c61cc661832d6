#include "device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device_impl.h"
#include "nds.h"

namespace nds {
namespace {

[[noreturn]] void fatal(const char* what) {
    std::fprintf(stderr, "device: %s\n", what);
    std::abort();
}

bool overlaps(uint32_t addr, int size, uint32_t reg, int regSize) {
    return addr < reg + regSize && addr + size > reg;
}

constexpr size_t kProgramStack = 1 << 20;
constexpr uint16_t kPowcntReset = 0x0000;
// The companion's buttons word: X and Y in bits 0 and 1 (0 = pressed); bits 2..6 read 1 with
// nothing pressed and the pen up, bit 7 is 0 with the lid open.
constexpr uint16_t kButtonsIdle = 0x007F;

}  // namespace

DeviceImpl::DeviceImpl() : stack_(kProgramStack) { reset({}); }

void DeviceImpl::request(uint32_t irq) { setIo(regs::IF, io(regs::IF, 4) | irq, 4); }

void DeviceImpl::reset(ClockTime time) {
    memory_.clear();
    std::memset(io_, 0, sizeof io_);
    setIo(regs::POWCNT1, kPowcntReset, 2);
    cycle_ = lineStart_ = 0;
    line_ = 0;
    hw::charges = {};
    waited_ = 0;
    refreshes_ = 0;
    keys_ = heldKeys_ = 0;
    time_ = time;
    timeSet_ = 0;
    lastRead_ = 0;
    irqHandler_ = nullptr;
    inIrq_ = false;
    biosFlags_ = 0;
    entry_ = nullptr;
    ended_ = false;
    for (Shown& s : shown_) s = {};
    compositor_.reset();
    publishButtons();
    publishTime();
}

void DeviceImpl::setTime(ClockTime time) {
    time_ = time;
    timeSet_ = cycle_;
}

void DeviceImpl::publishButtons() { getIPC()->buttons = kButtonsIdle & ~((keys_ >> 10) & 3); }

void DeviceImpl::publishClock() {
    publishTime();
    getIPC()->heartbeat = getIPC()->heartbeat + 1;
}

void DeviceImpl::publishTime() {
    auto* ipc = getIPC();
    const uint64_t seconds = time_.hours * 3600u + time_.minutes * 60u + time_.seconds +
                             (cycle_ - timeSet_) / regs::kBusHz;
    ipc->time.rtc.hours = uint8_t(seconds / 3600 % 24);
    ipc->time.rtc.minutes = uint8_t(seconds / 60 % 60);
    ipc->time.rtc.seconds = uint8_t(seconds % 60);
}

void DeviceImpl::holdKeys() {
    keys_ = heldKeys_;
    publishButtons();
}

void DeviceImpl::lineStarts(unsigned line) {
    if (line == kKeysLine) {
        // The keys of this frame; the companion copies X and Y into its area all the time.
        holdKeys();
        return;
    }
    if (line == kCompanionClockLine) {
        publishClock();
        return;
    }
    if (line != regs::kVisibleLines) return;
    ++refreshes_;
    if (io(regs::DISPSTAT, 2) & regs::DISPSTAT_VBLANK_IRQ) request(regs::IRQ_VBLANK);
    yieldToHost();
}

void DeviceImpl::advanceAcrossLines(uint64_t cycles, bool waiting) {
    const uint64_t target = cycle_ + cycles;
    while (target >= lineStart_ + regs::kCyclesPerLine) {
        // Straight to the next line with an event, or to the target's line if that comes first:
        // nothing happens as the lines between start.
        const uint64_t event = nextEvent();
        const uint64_t next =
            std::min(event, target - (target - lineStart_) % regs::kCyclesPerLine);
        // Counted before the line starts: the host may look at the counts there.
        if (waiting) waited_ += next - cycle_;
        line_ =
            unsigned((line_ + (next - lineStart_) / regs::kCyclesPerLine) % regs::kLinesPerFrame);
        cycle_ = lineStart_ = next;
        if (next == event) lineStarts(line_);
    }
    if (waiting) waited_ += target - cycle_;
    cycle_ = target;
}

void DeviceImpl::settle() {
    takeCharges();
    serviceInterrupts();
    updateDue();
}

uint32_t DeviceImpl::read(uint32_t addr, int size) {
    if (addr < regs::kIoBase || addr + size > regs::kIoBase + regs::kIoSize) return 0;
    takeCharges();
    // A read that repeats the previous access exactly is a polling loop. Nothing it can see
    // changes before the next line starts (the keys and the companion's area change only as a
    // line starts, DMA finishes at once), so the loop's iterations up to there are skipped.
    // The repeated read counts as waiting, its own access included.
    if (lastRead_ == addr)
        advance(lineStart_ + regs::kCyclesPerLine - cycle_ + scaled(cost::kIoAccess), true);
    else
        advance(scaled(cost::kIoAccess));
    const unsigned ln = line_;
    uint16_t dispstat = uint16_t(io(regs::DISPSTAT, 2) & ~regs::DISPSTAT_STATUS);
    // The flag reads 0 on the frame's last line, where the vertical blank ends.
    if (ln >= regs::kVisibleLines && ln < regs::kLinesPerFrame - 1)
        dispstat |= regs::DISPSTAT_IN_VBLANK;
    if (cycle_ - lineStart_ >= regs::kHblankStartCycle) dispstat |= regs::DISPSTAT_IN_HBLANK;
    const unsigned matchLine = unsigned(dispstat >> regs::DISPSTAT_VCOUNT_LINE_SHIFT) |
                               ((dispstat & regs::DISPSTAT_VCOUNT_LINE_HIGH) << 1);
    if (ln == matchLine) dispstat |= regs::DISPSTAT_VCOUNT_MATCH;
    setIo(regs::DISPSTAT, dispstat, 2);
    setIo(regs::VCOUNT, ln, 2);
    setIo(regs::KEYINPUT, ~keys_ & regs::KEYINPUT_BUTTONS, 2);
    const uint32_t value = io(addr, size);
    serviceInterrupts();
    lastRead_ = addr;
    updateDue();
    return value;
}

void DeviceImpl::write(uint32_t addr, uint32_t value, int size) {
    takeCharges();
    lastRead_ = 0;
    if (addr < regs::kIoBase || addr + size > regs::kIoBase + regs::kIoSize) return;
    advance(scaled(cost::kIoAccess));
    for (int i = 0; i < size; ++i) {
        const uint32_t a = addr + i;
        uint8_t& cell = io_[a - regs::kIoBase];
        const uint8_t byte = uint8_t(value >> (8 * i));
        if (overlaps(a, 1, regs::IF, 4)) {
            cell &= uint8_t(~byte);  // acknowledging: a 1 clears the request
        } else if (overlaps(a, 1, regs::VCOUNT, 2) || overlaps(a, 1, regs::KEYINPUT, 2)) {
            // read-only here
        } else if (a == regs::DISPSTAT) {
            cell = uint8_t((cell & regs::DISPSTAT_STATUS) | (byte & ~regs::DISPSTAT_STATUS));
        } else {
            cell = byte;
        }
    }
    afterWrite(addr, size);
    serviceInterrupts();
    updateDue();
}

void DeviceImpl::afterWrite(uint32_t addr, int size) {
    if (overlaps(addr, size, regs::VRAMCNT_A, 4)) {
        memory_.mapBanks(io_ + (regs::VRAMCNT_A - regs::kIoBase));
    }
    if (overlaps(addr, size, regs::DMA3CNT + 3, 1)) runDma();
    compositor_.ioWritten(addr, size);
}

void DeviceImpl::runDma() {
    const uint32_t cnt = io(regs::DMA3CNT, 4);
    if (!(cnt & regs::DMA_ENABLE)) return;
    if ((cnt >> regs::DMA_START_SHIFT) & regs::DMA_START_MASK)
        fatal("DMA 3 started on an event other than at once: not modelled");
    uint32_t units = cnt & regs::DMA_COUNT_MASK;
    if (units == 0) units = regs::DMA_COUNT_MASK + 1;
    const uint32_t width = (cnt & regs::DMA_32BIT) ? 4 : 2;
    uint32_t src = io(regs::DMA3SAD, 4) & ~(width - 1);
    uint32_t dst = io(regs::DMA3DAD, 4) & ~(width - 1);
    const uint32_t srcCtl = (cnt >> regs::DMA_SRC_CONTROL_SHIFT) & regs::DMA_CONTROL_MASK;
    const uint32_t dstCtl = (cnt >> regs::DMA_DST_CONTROL_SHIFT) & regs::DMA_CONTROL_MASK;
    auto step = [&](uint32_t ctl) {
        return ctl == regs::DMA_CONTROL_DECREMENT ? -int32_t(width)
               : ctl == regs::DMA_CONTROL_FIXED   ? 0
                                                  : int32_t(width);
    };
    const int32_t srcStep = step(srcCtl), dstStep = step(dstCtl);
    auto span = [&](uint32_t start, int32_t stride) {
        const uint32_t len = (units - 1) * uint32_t(stride < 0 ? -stride : stride) + width;
        return stride < 0 ? std::pair{start - len + width, len} : std::pair{start, len};
    };
    const auto [s0, sl] = span(src, srcStep);
    const auto [d0, dl] = span(dst, dstStep);
    if (!memory_.accessible(s0, sl) || !memory_.accessible(d0, dl))
        fatal("DMA 3 copy touches memory that is not mapped");
    for (uint32_t i = 0; i < units; ++i) {
        std::memcpy(reinterpret_cast<void*>(uintptr_t{dst}),
                    reinterpret_cast<void*>(uintptr_t{src}), width);
        src += srcStep;
        dst += dstStep;
    }
    setIo(regs::DMA3CNT, cnt & ~regs::DMA_ENABLE, 4);
    advance(scaled(uint64_t{units} * cost::kDmaUnit));
    if (cnt & regs::DMA_IRQ) request(regs::IRQ_DMA3);
}

void DeviceImpl::takeInterrupt() {
    inIrq_ = true;
    irqHandler_();
    takeCharges();  // the handler's own work
    inIrq_ = false;
    lastRead_ = 0;
}

void DeviceImpl::waitForVBlank() {
    takeCharges();
    lastRead_ = 0;
    advance(scaled(cost::kBiosCall));
    setIo(regs::IME, regs::IME_ENABLE, 2);
    biosFlags_ = biosFlags_ & ~regs::IRQ_VBLANK;
    for (;;) {
        const bool enabled = (io(regs::IE, 4) & regs::IRQ_VBLANK) &&
                             (io(regs::DISPSTAT, 2) & regs::DISPSTAT_VBLANK_IRQ);
        if (!enabled || irqHandler_ == nullptr)
            fatal("waiting for a vertical blank with its interrupt off would halt for ever");
        advance(nextVBlank() - cycle_, true);
        serviceInterrupts();
        if (biosFlags_ & regs::IRQ_VBLANK) break;
    }
    biosFlags_ = biosFlags_ & ~regs::IRQ_VBLANK;
    lastRead_ = 0;
    updateDue();
}

void DeviceImpl::programEntry() {
    DeviceImpl& self = model();
    // As the start-up code does before main: it waits for the companion's first heartbeat, so
    // that the clock is published, then powers both screens and both 2D engines, the main
    // engine on the upper screen.
    getIPC()->heartbeat = 0;
    while (getIPC()->heartbeat == 0)
        self.advance(regs::kCyclesPerLine - self.cycle_ % regs::kCyclesPerLine, true);
    self.write(regs::POWCNT1, regs::kPowcntAtMain, 2);
    self.entry_();
    self.takeCharges();
    self.ended_ = true;
}

void DeviceImpl::boot(void (*entry)()) {
    entry_ = entry;
    ended_ = false;
    stack_.start(&DeviceImpl::programEntry);
}

void DeviceImpl::yieldToHost() {
    if (!inProgram_) return;
    inProgram_ = false;
    stack_.leave();
    inProgram_ = true;
}

void DeviceImpl::runFrame(uint32_t keys) {
    for (int p = 0; p < 2; ++p) {
        Shown& s = shown_[p];
        if (!s.tracked) continue;
        s.before = compositor_.generation(Panel(p) == Panel::Upper);
        s.known = true;
    }
    heldKeys_ = keys & 0xFFF;
    // Before the first vertical blank there is no line 262 to wait for: the keys are held at once.
    if (refreshes_ == 0) holdKeys();
    if (entry_ == nullptr || ended_) {
        // Work charged by code run in this process (tests call the game directly) comes first.
        takeCharges();
        advance(nextVBlank() - cycle_, true);
        return;
    }
    inProgram_ = true;
    stack_.enter();
    inProgram_ = false;
}

// The compositor counts the pictures that differ; a screen someone asks about has its count
// noted before each frame.
bool DeviceImpl::changed(Panel panel) {
    Shown& s = shown_[int(panel)];
    s.tracked = true;
    return !s.known || compositor_.generation(panel == Panel::Upper) != s.before;
}

// ---- The public face ------------------------------------------------------------------------

Device& Device::get() {
    static Device device;
    return device;
}

void Device::reset(ClockTime time) { model().reset(time); }
void Device::boot(void (*entry)()) { model().boot(entry); }
void Device::setTime(ClockTime time) { model().setTime(time); }
void Device::runFrame(uint32_t keys) { model().runFrame(keys); }
void Device::setCostScale(uint32_t perMille) {
    if (perMille == 0) throw std::invalid_argument("a cost scale of 0 would stop the clock");
    model().setCostScale(perMille);
}
const Screen& Device::screen(Panel panel) { return model().screen(panel); }
bool Device::changed(Panel panel) { return model().changed(panel); }
uint64_t Device::refreshes() const { return model().refreshes(); }
uint64_t Device::cycles() const { return model().cycles(); }
uint64_t Device::workCycles() const { return model().workCycles(); }
unsigned Device::line() const { return model().line(); }
bool Device::programEnded() const { return model().programEnded(); }

MemoryView Device::memory(uint32_t address, uint32_t size) const {
    const uint64_t end = uint64_t{address} + size;
    auto within = [&](uint32_t lo, uint64_t hi) { return address >= lo && end <= hi; };
    // The device's own areas only, not the program's memory that DMA may also reach.
    const bool device =
        within(regs::kIpcBase, regs::kIpcBase + regs::kIpcSize) ||
        within(regs::kPaletteBase, regs::kPaletteBase + regs::kPaletteSize) ||
        within(regs::kMainBgVram, uint64_t{regs::kLcdcVram} + 4 * regs::kVramBankSize);
    if (size == 0 || !device || !model().memory().accessible(address, size)) return {};
    return {address, reinterpret_cast<const uint8_t*>(uintptr_t{address}), size};
}

}  // namespace nds
