/*
 * Resets the shared device, calls gameStateAtLoad, then boots gameMain, in that order.
 */
#include "program.h"

#include "game.h"

namespace host {

nds::Device& powerOn(nds::ClockTime time) {
    auto& device = nds::Device::get();
    device.reset(time);
    gameStateAtLoad();
    device.boot([] { gameMain(); });
    return device;
}

}  // namespace host
