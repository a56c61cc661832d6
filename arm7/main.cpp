// The ARM7 companion: once per vertical blank it reads the clock and the X and Y buttons and
// publishes them in the shared area the game reads (TransferRegion in nds.h).
#include "nds.h"
#include "rtc.h"

namespace {

constexpr uint32_t kVcount = 0x04000006;
constexpr uint32_t kExtKeyIn = 0x04000136;  // bit 0 X, bit 1 Y, 0 = pressed
constexpr uint16_t kFirstBlankLine = 192;

uint16_t vcount() { return *reinterpret_cast<volatile uint16_t*>(kVcount); }

void publish(TransferRegion volatile* ipc, uint8_t status1) {
    const rtc::DateTime t = rtc::decode(rtc::readDateTime(), status1);
    ipc->time.rtc.year = t.year;
    ipc->time.rtc.month = t.month;
    ipc->time.rtc.day = t.day;
    ipc->time.rtc.weekday = t.weekday;
    ipc->time.rtc.hours = t.hours;
    ipc->time.rtc.minutes = t.minutes;
    ipc->time.rtc.seconds = t.seconds;
    ipc->buttons = *reinterpret_cast<volatile uint16_t*>(kExtKeyIn) & 0xFF;
    // Last, so that a reader who sees the count move sees this round's fields.
    ipc->heartbeat = ipc->heartbeat + 1;
}

}  // namespace

int main() {
    TransferRegion volatile* const ipc = getIPC();
    const uint8_t status1 = rtc::readStatus1();
    for (;;) {
        while (vcount() != kFirstBlankLine) {
        }
        publish(ipc, status1);
        while (vcount() == kFirstBlankLine) {
        }
    }
}
