// Replaying a long recording: the keys of every refresh of a script, in order, as a replay asks
// for them. A recording holds one line per change of keys, so an hour of play with busy hands
// reaches a hundred thousand lines and more.
#include <benchmark/benchmark.h>

#include "keyscript.h"

namespace {

// `lines` spans of one to three refreshes with gaps between, some overlapping the next.
host::KeyScript longScript(int64_t lines) {
    host::KeyScript script;
    uint64_t at = 0;
    for (int64_t i = 0; i < lines; ++i) {
        const uint64_t length = 1 + uint64_t(i) % 3;
        script.add({at, at + length - 1 + (i % 7 == 0), 1u << (i % 12)});
        at += length + 1;
    }
    return script;
}

// From a script just read to its last refresh.
void BM_ReplayKeys(benchmark::State& state) {
    const uint64_t end = longScript(state.range(0)).lastRefresh() + 1;
    for (auto _ : state) {
        state.PauseTiming();
        const host::KeyScript script = longScript(state.range(0));
        state.ResumeTiming();
        uint32_t all = 0;
        for (uint64_t r = 0; r < end; ++r) all ^= script.keysAt(r);
        benchmark::DoNotOptimize(all);
    }
    state.counters["refreshes_per_s"] =
        benchmark::Counter(double(end) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayKeys)->Arg(5'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

}  // namespace
