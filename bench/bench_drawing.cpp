// The drawing layer's page fill against a plain memset of the same 128 KiB.
#include <benchmark/benchmark.h>

#include <cstring>

#include "device.h"
#include "pg.h"

namespace {

// Both benchmarks call this, since either can be run alone by a filter; the static flag keeps the
// reset and pgInit to the first call in the process.
void prepare() {
    static bool ready = false;
    if (ready) return;
    nds::Device::get().reset();
    pgInit();
    ready = true;
}

void BM_pgFillvram(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        pgFillvram(0);
        benchmark::DoNotOptimize(backBuffer[1234]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 131072);
}
BENCHMARK(BM_pgFillvram);

void BM_memsetPage(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        std::memset(backBuffer, 0, 131072);
        // Without this the compiler may see that each memset overwrites the last and drop the
        // repeated stores.
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(backBuffer[1234]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 131072);
}
BENCHMARK(BM_memsetPage);

}  // namespace
