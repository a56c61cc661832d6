// The headless runner: plays the game from power-on for a number of refreshes with a key script,
// and writes both screens as PNG at chosen refreshes.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "keyscript.h"
#include "png_writer.h"
#include "program.h"

namespace {

constexpr const char* kUsage =
    "usage: plinthwaveorchid-headless [options]\n"
    "  --refreshes N      run N refreshes from power-on (default: to the script's end + 1)\n"
    "  --clock HH:MM:SS   time of day at power-on (default: the script's, else 00:00:00)\n"
    "  --keys FILE        key script: which keys are held during which refreshes\n"
    "  --shot N           write the screens after refresh N (repeatable; default: the last)\n"
    "  --out DIR          where the pictures go (default: .), as refresh-N.png\n"
    "  --help             this text\n"
    "Key script lines: 'clock HH:MM:SS', 'N KEYS' or 'FIRST-LAST KEYS', KEYS joined by '+'\n"
    "from A B SELECT START RIGHT LEFT UP DOWN R L X Y; '#' starts a comment.\n";

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "plinthwaveorchid-headless: %s\n", message.c_str());
    std::fprintf(stderr, "try 'plinthwaveorchid-headless --help'\n");
    std::exit(2);
}

uint64_t parseCount(const std::string& option, const char* text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno || end == text || *end || text[0] == '-' || v > 100'000'000ull)
        usageError(option + " wants a whole number up to 100000000, got '" + text + "'");
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t refreshes = 0;
    bool refreshesGiven = false;
    std::optional<nds::ClockTime> clock;
    std::string keysPath, outDir = ".";
    std::set<uint64_t> shots;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--refreshes") {
            refreshes = parseCount(arg, value());
            refreshesGiven = true;
        } else if (arg == "--clock") {
            const char* v = value();
            clock = host::parseClock(v);
            if (!clock) usageError("--clock wants HH:MM:SS, got '" + std::string(v) + "'");
        } else if (arg == "--keys") {
            keysPath = value();
        } else if (arg == "--shot") {
            shots.insert(parseCount(arg, value()));
        } else if (arg == "--out") {
            outDir = value();
        } else {
            usageError("unknown argument '" + arg + "'");
        }
    }

    host::KeyScript script;
    if (!keysPath.empty()) {
        std::string error;
        auto loaded = host::loadKeyScript(keysPath, error);
        if (!loaded) usageError(error);
        script = *loaded;
    }
    if (!clock) clock = script.clock.value_or(nds::ClockTime{});
    if (!refreshesGiven) refreshes = script.spans.empty() ? 600 : script.lastRefresh() + 1;
    if (refreshes == 0) usageError("--refreshes must be at least 1");
    if (shots.empty()) shots.insert(refreshes - 1);
    for (uint64_t s : shots)
        if (s >= refreshes) usageError("--shot " + std::to_string(s) + " lies past the last refresh");

    nds::Device& device = host::powerOn(*clock);
    for (uint64_t r = 0; r < refreshes; ++r) {
        device.runFrame(script.keysAt(r));
        if (!shots.count(r)) continue;
        const std::string path = outDir + "/refresh-" + std::to_string(r) + ".png";
        std::string error;
        if (!host::writeScreensPng(path, device.upper(), device.lower(), error)) {
            std::fprintf(stderr, "plinthwaveorchid-headless: %s\n", error.c_str());
            return 2;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
