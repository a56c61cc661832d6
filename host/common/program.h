#pragma once
// The game as the host front ends start it: power the device on at a time of day and boot the
// program, as inserting the cartridge and switching on would.
#include "device.h"

namespace host {

nds::Device& powerOn(nds::ClockTime time);

}  // namespace host
