#pragma once
// The real-time clock on the ARM7's serial clock port.
#include "rtc_decode.h"

namespace rtc {

// Status register 1 (which tells 12- from 24-hour mode).
uint8_t readStatus1();
// The date and time registers, one transfer.
RawDateTime readDateTime();

}  // namespace rtc
