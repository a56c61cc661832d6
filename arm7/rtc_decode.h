#pragma once
// The real-time clock's date and time registers, as read over its serial interface, turned
// into plain numbers. Pure code: the companion uses it, and the host tests check it.
#include <cstdint>

namespace rtc {

// What a date-and-time read returns, in order: year, month, day, weekday, hours, minutes,
// seconds, each in BCD.
struct RawDateTime {
    uint8_t bytes[7];
};

struct DateTime {
    uint8_t year;     // 0..99 (2000..2099)
    uint8_t month;    // 1..12
    uint8_t day;      // 1..31
    uint8_t weekday;  // 0..6
    uint8_t hours;    // 0..23
    uint8_t minutes;  // 0..59
    uint8_t seconds;  // 0..59
};

// Status register 1, bit 1: 24-hour mode (else 12-hour mode).
constexpr uint8_t kStatus24Hour = 0x02;
// Hours register, bit 6: after noon. In 24-hour mode it only repeats what the hours say.
constexpr uint8_t kHourPm = 0x40;

constexpr uint8_t fromBcd(uint8_t bcd) { return uint8_t((bcd >> 4) * 10 + (bcd & 0x0F)); }

// The unused high bits of each register are masked off. In 12-hour mode the clock counts
// 0..11 with the after-noon flag; the result is on the 24-hour clock either way.
constexpr DateTime decode(const RawDateTime& raw, uint8_t status1) {
    const uint8_t* b = raw.bytes;
    uint8_t hours = fromBcd(b[4] & 0x3F);
    if (!(status1 & kStatus24Hour) && (b[4] & kHourPm)) hours = uint8_t(hours + 12);
    return DateTime{fromBcd(b[0]), fromBcd(b[1] & 0x1F), fromBcd(b[2] & 0x3F), uint8_t(b[3] & 0x07),
                    hours,         fromBcd(b[5] & 0x7F), fromBcd(b[6] & 0x7F)};
}

}  // namespace rtc
