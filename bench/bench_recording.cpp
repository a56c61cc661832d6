// Saving a recording while the session goes on: each save formats the whole script so far and
// writes it whole (a new file, fsync, rename), in the window's loop. A busy hour of play is some
// ten thousand changes of keys; the save's time is what one refresh loses when a save is due.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "recording.h"

namespace {

void BM_SaveRecording(benchmark::State& state) {
    std::string folder = std::filesystem::temp_directory_path().string() + "/bench-record-XXXXXX";
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    host::Recording recording(folder + "/session.keys", {12, 0, 0});
    // Changes of keys every four refreshes: a span of two, a gap of two.
    for (int64_t r = 0; r < 4 * state.range(0); ++r)
        recording.note(uint64_t(r), r % 4 < 2 ? 1u << (r / 4 % 12) : 0);
    std::string error;
    for (auto _ : state)
        if (!recording.save(error)) state.SkipWithError(error.c_str());
    state.counters["bytes"] = double(recording.text().size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveRecording)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
