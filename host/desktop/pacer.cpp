/*
 * Maps bus cycles to moments on the monotonic clock, counted from one anchor so that late wake-ups
 * do not add up.
 */
#include "pacer.h"

#include <cerrno>
#include <ctime>

#include "regs.h"

namespace desktop {
namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;
// How far behind the host may fall before it gives up catching up: three refreshes.
constexpr int64_t kMaxLagNs = 3 * int64_t{regs::kCyclesPerFrame} * kNsPerSecond / regs::kBusHz;

int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * kNsPerSecond + t.tv_nsec;
}

}  // namespace

void Pacer::anchor(uint64_t cycles) {
    anchorNs_ = nowNs();
    anchorCycles_ = cycles;
}

void Pacer::wait(uint64_t cycles) {
    // In 64 bits the product would overflow after about 18.4 thousand million cycles, some nine
    // minutes of play.
    const unsigned __int128 elapsed =
        (unsigned __int128)(cycles - anchorCycles_) * kNsPerSecond / regs::kBusHz;
    const int64_t deadline = anchorNs_ + int64_t(elapsed);
    if (nowNs() - deadline > kMaxLagNs) {
        anchor(cycles);
        return;
    }
    const timespec until{time_t(deadline / kNsPerSecond), long(deadline % kNsPerSecond)};
    // A signal ends the sleep early; the deadline is absolute, so the same call simply resumes it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace desktop
