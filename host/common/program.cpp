#include "program.h"

int ndsMain();

namespace host {

nds::Device& powerOn(nds::ClockTime time) {
    auto& device = nds::Device::get();
    device.reset(time);
    device.boot([] { ndsMain(); });
    return device;
}

}  // namespace host
