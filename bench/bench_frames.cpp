// Headless game frames a second from power-on, with both screens composed every refresh,
// against a plain copy of the bytes a frame touches (the back page and both screens).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "program.h"

namespace {

// A fixed walk that keeps playing rounds: START now and then, and the four directions in turn.
uint32_t keysFor(uint64_t refresh) {
    if (refresh % 997 < 4) return 1u << 3;  // START
    static constexpr uint32_t kWalk[4] = {1u << 4, 1u << 7, 1u << 5, 1u << 6};
    return kWalk[(refresh / 90) % 4];
}

void BM_HeadlessFrames(benchmark::State& state) {
    static nds::Device& device = host::powerOn({12, 34, 56});
    static uint64_t refresh = 0;
    for (auto _ : state) {
        // One game frame spans two refreshes.
        for (int i = 0; i < 2; ++i) {
            device.runFrame(keysFor(refresh++));
            benchmark::DoNotOptimize(device.upper()[0]);
            benchmark::DoNotOptimize(device.lower()[0]);
        }
    }
    state.counters["game_frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrames)->MinTime(2.0);

void BM_CopyBound(benchmark::State& state) {
    // Per game frame: the page is written once and two refreshes compose 2 x 96 KiB.
    std::vector<uint8_t> src(131072 + 4 * 98304, 1), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.counters["game_frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyBound);

// A plain copy of the bytes both screens hold (2 x 256 x 192 pixels of 2 bytes), once for each
// refresh of the headless walk in docs/performance.md: the floor the runner's time is held
// against, run as a whole process beside it.
void BM_CopyScreens(benchmark::State& state) {
    std::vector<uint8_t> src(2 * 256 * 192 * 2, 1), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyScreens)->Iterations(300'100);

}  // namespace

BENCHMARK_MAIN();
