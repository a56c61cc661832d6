// The desktop front end: plays the game in a window with the keyboard or a gamepad, or replays
// a key script with or without one.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "keymap.h"
#include "options.h"
#include "session.h"

namespace {

constexpr uint64_t kDefaultRefreshes = 600;  // a script without key lines, as the headless runner

constexpr const char* kFixedKeys =
    "Window keys (fixed):\n"
    "  Escape            quit (so does closing the window)\n"
    "  P                 pause or go on\n"
    "  F9                next layout: stacked, side, upper, lower\n"
    "  F11, Alt+Enter    full screen or back\n"
    "  F12               picture of the screens (PNG, at the native size), path on stdout\n"
    "Gamepads: D-pad or left stick = D-pad; face buttons by position (right = A, bottom = B,\n"
    "top = X, left = Y); Start = START, Back = SELECT; shoulders or triggers = L, R. Pads may\n"
    "be plugged in and out while playing; SDL_GAMECONTROLLERCONFIG_FILE names extra mappings.\n";

int usageError(const std::string& message) {
    std::fprintf(stderr, "plinthwaveorchid: %s (see --help)\n", message.c_str());
    return 2;
}

void printHelp() {
    std::printf("usage: plinthwaveorchid [options]\n%s\n", desktop::kOptionsHelp);
    const std::string path = desktop::keyMapPath();
    std::printf("Keys (BUTTON = KEY [KEY...] with SDL key names, in %s):\n%s%s",
                path.empty() ? "keys.conf" : path.c_str(),
                desktop::describeKeyMap(desktop::loadKeyMap()).c_str(), kFixedKeys);
}

nds::ClockTime localClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {uint8_t(local.tm_hour), uint8_t(local.tm_min), uint8_t(local.tm_sec)};
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = desktop::parseOptions(argc - 1, argv + 1, error);
    if (!options) return usageError(error);
    if (options->help) {
        printHelp();
        return 0;
    }
    if (!isDirectory(options->screenshotDir))
        return usageError("--screenshot-dir: '" + options->screenshotDir + "' is not a directory");
    std::optional<host::KeyScript> replay;
    if (!options->replayPath.empty()) {
        replay = host::loadKeyScript(options->replayPath, error);
        if (!replay) return usageError(error);
    }
    if (!options->recordPath.empty() && !std::ofstream(options->recordPath, std::ios::app))
        return usageError("--record: cannot write '" + options->recordPath + "'");

    // A replay keeps to the runner's rule: the given clock, else the script's, else midnight.
    const nds::ClockTime clock = options->clock ? *options->clock
                                 : replay       ? replay->clock.value_or(nds::ClockTime{})
                                                : localClock();
    desktop::Play play(clock, options->recordPath, options->transcript);
    if (options->headless) {
        const uint64_t refreshes = options->refreshes.value_or(
            replay->spans.empty() ? kDefaultRefreshes : replay->lastRefresh() + 1);
        return desktop::playHeadless(*options, play, *replay, refreshes);
    }
    return desktop::playInWindow(*options, play, replay ? &*replay : nullptr);
}
