// The ARM7 companion: it publishes the X and Y buttons and, once per vertical blank, the clock
// in the shared area the game reads (TransferRegion in nds.h).
//
// The game samples its keys just after the vertical blank begins, reading A..L from its own
// register and X and Y from this area. So the buttons are copied all the time, not once a
// frame: whenever the keys change, X and Y are in the area within a few cycles, and a sample
// sees them together with the other keys. Reading the clock chip takes about 0.6 ms (ten
// lines); it comes after the buttons, and the game only reads the clock at start-up.
#include "nds.h"
#include "rtc.h"

namespace {

constexpr uint32_t kVcount = regs::VCOUNT;
constexpr uint32_t kRcnt = regs::RCNT;
constexpr uint32_t kExtKeyIn = regs::EXTKEYIN;  // bit 0 X, bit 1 Y, 0 = pressed
constexpr uint16_t kRcntGeneralPurpose = 0x8000;
constexpr uint16_t kFirstBlankLine = regs::kVisibleLines;

uint16_t vcount() { return *reinterpret_cast<volatile uint16_t*>(kVcount); }

void publishButtons(TransferRegion volatile* ipc) {
    ipc->buttons = *reinterpret_cast<volatile uint16_t*>(kExtKeyIn) & 0xFF;
}

void publishClock(TransferRegion volatile* ipc, uint8_t status1) {
    const rtc::DateTime t = rtc::decode(rtc::readDateTime(), status1);
    ipc->time.rtc.year = t.year;
    ipc->time.rtc.month = t.month;
    ipc->time.rtc.day = t.day;
    ipc->time.rtc.weekday = t.weekday;
    ipc->time.rtc.hours = t.hours;
    ipc->time.rtc.minutes = t.minutes;
    ipc->time.rtc.seconds = t.seconds;
    // Last, so that a reader who sees the count move sees this round's fields.
    ipc->heartbeat = ipc->heartbeat + 1;
}

}  // namespace

int main() {
    TransferRegion volatile* const ipc = getIPC();
    // The key register and the clock's port want the serial port in general-purpose mode.
    *reinterpret_cast<volatile uint16_t*>(kRcnt) = kRcntGeneralPurpose;
    const uint8_t status1 = rtc::readStatus1();
    for (;;) {
        while (vcount() != kFirstBlankLine) publishButtons(ipc);
        publishButtons(ipc);
        publishClock(ipc, status1);
        while (vcount() == kFirstBlankLine) publishButtons(ipc);
    }
}
