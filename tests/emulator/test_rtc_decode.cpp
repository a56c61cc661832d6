// The companion's reading of the clock chip's date and time registers: BCD to binary, unused
// bits ignored, hours on the 24-hour clock in either mode of the chip.
#include <gtest/gtest.h>

#include <ostream>

#include "rtc_decode.h"

namespace {

struct Case {
    const char* name;
    rtc::RawDateTime raw;
    uint8_t status1;
    rtc::DateTime expected;
};

constexpr uint8_t k24 = rtc::kStatus24Hour, k12 = 0;
constexpr uint8_t kPm = rtc::kHourPm;

const Case kCases[] = {
    // In 24-hour mode the chip also sets the after-noon flag from 12:00 on; it adds nothing.
    {"afternoon_24h",
     {{0x26, 0x12, 0x22, 0x02, kPm | 0x14, 0x06, 0x43}},
     k24,
     {26, 12, 22, 2, 14, 6, 43}},
    {"midnight_24h", {{0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00}}, k24, {0, 1, 1, 0, 0, 0, 0}},
    {"last_second_24h",
     {{0x99, 0x12, 0x31, 0x06, kPm | 0x23, 0x59, 0x59}},
     k24,
     {99, 12, 31, 6, 23, 59, 59}},
    {"afternoon_12h",
     {{0x26, 0x07, 0x04, 0x03, kPm | 0x02, 0x30, 0x00}},
     k12,
     {26, 7, 4, 3, 14, 30, 0}},
    {"noon_12h", {{0x26, 0x07, 0x04, 0x03, kPm | 0x00, 0x00, 0x00}}, k12, {26, 7, 4, 3, 12, 0, 0}},
    {"morning_12h", {{0x26, 0x07, 0x04, 0x03, 0x11, 0x05, 0x09}}, k12, {26, 7, 4, 3, 11, 5, 9}},
    // Bits the chip leaves unused are not part of the values.
    {"unused_bits_set",
     {{0x10, 0xE9, 0xC8, 0xFD, 0x80 | 0x07, 0x80 | 0x15, 0x80 | 0x27}},
     k24,
     {10, 9, 8, 5, 7, 15, 27}},
};

// Names the case in failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RtcDecode : public testing::TestWithParam<Case> {};

TEST_P(RtcDecode, GivesBinaryFieldsOnThe24HourClock) {
    const Case& c = GetParam();
    const rtc::DateTime t = rtc::decode(c.raw, c.status1);
    EXPECT_EQ(t.year, c.expected.year);
    EXPECT_EQ(t.month, c.expected.month);
    EXPECT_EQ(t.day, c.expected.day);
    EXPECT_EQ(t.weekday, c.expected.weekday);
    EXPECT_EQ(t.hours, c.expected.hours);
    EXPECT_EQ(t.minutes, c.expected.minutes);
    EXPECT_EQ(t.seconds, c.expected.seconds);
}

INSTANTIATE_TEST_SUITE_P(Registers, RtcDecode, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
