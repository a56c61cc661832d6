// The clock chip's three-wire protocol, driven bit by bit through its port (RTC): chip select,
// then a command byte and its parameter bytes, least significant bit first, each bit clocked by
// a low-then-high pulse on the clock line.
#include "rtc.h"

#include "regs.h"

namespace rtc {
namespace {

constexpr uint32_t kPort = regs::RTC;
// Line levels and directions (a direction bit set makes the line an output).
constexpr uint16_t kData = 1 << 0, kClock = 1 << 1, kSelect = 1 << 2;
constexpr uint16_t kDataOut = 1 << 4, kClockOut = 1 << 5, kSelectOut = 1 << 6;
// Command bytes: the fixed pattern 0110 in bits 0..3, the register in bits 4..6, bit 7 = read.
constexpr uint8_t kFixed = 0x06, kRead = 0x80;
constexpr uint8_t kRegStatus1 = 0, kRegDateTime = 2;

void put(uint16_t lines) { *reinterpret_cast<volatile uint16_t*>(kPort) = lines; }
uint16_t get() { return *reinterpret_cast<volatile uint16_t*>(kPort); }

// The chip wants the lines held for a few microseconds; one turn of this loop takes a few
// cycles of the 33 MHz processor, so 16 turns are well over a microsecond.
void waitMicroseconds(int us) {
    for (int i = 0; i < us * 16; ++i) asm volatile("");
}

void sendByte(uint8_t value) {
    constexpr uint16_t out = kDataOut | kClockOut | kSelectOut | kSelect;
    for (int bit = 0; bit < 8; ++bit) {
        const uint16_t level = (value >> bit) & kData;
        put(out | level);
        waitMicroseconds(5);
        put(out | level | kClock);
        waitMicroseconds(5);
    }
}

uint8_t receiveByte() {
    constexpr uint16_t out = kClockOut | kSelectOut | kSelect;  // the data line is an input
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        put(out);
        waitMicroseconds(5);
        put(out | kClock);
        waitMicroseconds(5);
        if (get() & kData) value = uint8_t(value | (1 << bit));
    }
    return value;
}

// A read transfer: select low with the clock high, select high, the command, then `count`
// parameter bytes, and select low again.
void read(uint8_t reg, uint8_t* bytes, int count) {
    constexpr uint16_t idle = kDataOut | kClockOut | kSelectOut | kClock;
    put(idle);
    waitMicroseconds(1);
    put(idle | kSelect);
    waitMicroseconds(1);
    sendByte(uint8_t(kFixed | reg << 4 | kRead));
    for (int i = 0; i < count; ++i) bytes[i] = receiveByte();
    put(idle);
}

}  // namespace

uint8_t readStatus1() {
    uint8_t status = 0;
    read(kRegStatus1, &status, 1);
    return status;
}

RawDateTime readDateTime() {
    RawDateTime raw;
    read(kRegDateTime, raw.bytes, sizeof raw.bytes);
    return raw;
}

}  // namespace rtc
