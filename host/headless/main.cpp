// The headless runner: plays the game from power-on for a number of refreshes with a key script,
// and writes both screens as PNG at chosen refreshes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless_options.h"
#include "keyscript.h"
#include "png_writer.h"
#include "program.h"

namespace {

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "plinthwaveorchid-headless: %s\n", message.c_str());
    std::fprintf(stderr, "try 'plinthwaveorchid-headless --help'\n");
    std::exit(2);
}

constexpr uint64_t kDefaultRefreshes = 600;

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = host::parseHeadlessOptions({argv + 1, argv + argc}, error);
    if (!options) usageError(error);
    if (options->help) {
        std::fputs(host::kHeadlessUsage, stdout);
        return 0;
    }

    host::KeyScript script;
    if (!options->keysPath.empty()) {
        auto loaded = host::loadKeyScript(options->keysPath, error);
        if (!loaded) usageError(error);
        script = *loaded;
    }
    const nds::ClockTime clock = options->clock.value_or(script.clock.value_or(nds::ClockTime{}));
    const uint64_t refreshes = options->refreshes.value_or(
        script.spans.empty() ? kDefaultRefreshes : script.lastRefresh() + 1);
    auto shots = options->shots;
    if (shots.empty()) shots.insert(refreshes - 1);
    if (*shots.rbegin() >= refreshes)
        usageError("--shot " + std::to_string(*shots.rbegin()) + " lies past the last refresh");

    nds::Device& device = host::powerOn(clock);
    for (uint64_t r = 0; r < refreshes; ++r) {
        device.runFrame(script.keysAt(r));
        if (!shots.count(r)) continue;
        const std::string path = options->outDir + "/refresh-" + std::to_string(r) + ".png";
        if (!host::writeScreensPng(path, device.upper(), device.lower(), error)) {
            std::fprintf(stderr, "plinthwaveorchid-headless: %s\n", error.c_str());
            return 2;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
