#pragma once
// Keeps the device's clock in step with the wall clock: after each refresh the front end sleeps
// until the monotonic clock has caught up with the bus cycles the device has run. So the game
// runs at the device's own rate, 33,513,982 / 560,190 refreshes a second (about 59.826), not at
// the rate of the host's display.
#include <cstdint>

namespace desktop {

class Pacer {
public:
    // From now on, device cycle `cycles` stands for this moment.
    void anchor(uint64_t cycles);
    // Sleeps until the moment that stands for device cycle `cycles`. A host that has fallen
    // more than a few refreshes behind (the machine was busy, the process stopped) starts
    // afresh from now instead of racing to catch up.
    void wait(uint64_t cycles);

private:
    int64_t anchorNs_ = 0;
    uint64_t anchorCycles_ = 0;
};

}  // namespace desktop
