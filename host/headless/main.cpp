// The headless runner: plays the game from power-on for a number of refreshes with a key script,
// and writes both screens as PNG at chosen refreshes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "atomic_file.h"
#include "headless_options.h"
#include "keyscript.h"
#include "screens_png.h"
#include "session.h"

namespace {

constexpr const char* kProgram = "plinthwaveorchid-headless";

int run(int argc, char** argv) {
    std::string error;
    const auto options = host::parseHeadlessOptions({argv + 1, argv + argc}, error);
    if (!options) return host::usageError(kProgram, error);
    if (options->help) {
        std::fputs(host::kHeadlessUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s\n", host::versionLine(kProgram).c_str());
        return 0;
    }

    if (!host::checkWritableFolder(options->outDir, error))
        return host::usageError(kProgram, "--out: " + error);

    host::KeyScript script;
    if (!options->keysPath.empty()) {
        auto loaded = host::loadKeyScript(options->keysPath, error);
        if (!loaded) return host::usageError(kProgram, error);
        script = std::move(*loaded);
    }
    const uint64_t refreshes = options->refreshes.value_or(host::scriptLength(script));
    error = host::refusedRunLength(refreshes, options->longRun);
    if (!error.empty()) return host::usageError(kProgram, error);
    auto shots = options->shots;
    if (shots.empty()) shots.insert(refreshes - 1);
    if (*shots.rbegin() >= refreshes)
        return host::usageError(
            kProgram, "--shot " + std::to_string(*shots.rbegin()) + " lies past the last refresh");

    for (const uint64_t shot : shots)
        if (!host::checkReplaceable(host::picturePath(options->outDir, shot), error))
            return host::usageError(kProgram, "--out: " + error);
    // What an earlier run that was killed left goes at the start, even if this one is.
    for (const uint64_t shot : shots)
        host::removeLeftovers(host::picturePath(options->outDir, shot));

    host::Session session(host::startClock(options->clock, &script, {}));
    // The pictures reach the disk together, after the last of them.
    host::FlushAtEnd flush;
    if (!session.playScript(script, refreshes, shots, options->outDir, host::writeScreensPng,
                            error) ||
        !flush.flush(error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

// The status leaves through exit: in the web build, main has been unwound once by the switches
// to the program's stack, and a value it returns no longer reaches the runtime.
int main(int argc, char** argv) { std::exit(run(argc, argv)); }
