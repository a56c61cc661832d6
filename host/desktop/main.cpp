// The desktop front end: plays the game in a window with the keyboard or a gamepad, or replays
// a key script with or without one.
#include <cstdio>
#include <ctime>

#include "atomic_file.h"
#include "file_claim.h"
#include "keymap.h"
#include "modes.h"
#include "options.h"
#include "pictures_folder.h"
#include "settings.h"
#include "text.h"

namespace {

constexpr const char* kProgram = "plinthwaveorchid";

// Written by hand, not drawn from the code that acts on the keys: it has to be kept in step with
// isWindowKey() and helpText() for the keys, and with padMask() for the gamepad.
constexpr const char* kFixedKeys =
    "Window keys (fixed):\n"
    "  Escape            quit (so does closing the window); with the help up, close it\n"
    "  F1, H             the help: these keys, over the picture\n"
    "  P                 pause or go on\n"
    "  F9                next layout: stacked, side, upper, lower\n"
    "  F11, Alt+Enter    full screen or back\n"
    "  F12               picture of the screens (PNG, at the native size), path on stdout\n"
    "                    and in a notice in the window\n"
    "Gamepads: D-pad or left stick = D-pad; face buttons by position (right = A, bottom = B,\n"
    "top = X, left = Y); Start = START, Back = SELECT; shoulders or triggers = L, R. Pads may\n"
    "be plugged in and out while playing; SDL_GAMECONTROLLERCONFIG_FILE names extra mappings.\n";

int usageError(const std::string& message) { return host::usageError(kProgram, message); }

void printHelp() {
    std::printf("usage: plinthwaveorchid [options]\n%s\n", desktop::kOptionsHelp.c_str());
    // The keys listed are those in force for this player, as loadKeyMap() reads the file. Its
    // faults therefore show on stderr during --help as well. With no folder for settings the bare
    // file name stands in for the path.
    const std::string path = desktop::keyMapPath();
    std::printf("Keys (BUTTON = KEY [KEY...] with SDL key names, in %s):\n%s%s",
                path.empty() ? "keys.conf" : path.c_str(),
                desktop::describeKeyMap(desktop::loadKeyMap()).c_str(), kFixedKeys);
    const std::string settings = desktop::settingsPath();
    std::printf(
        "The window's layout, size, place, gap and full screen are remembered in %s\n"
        "(unless --no-settings); options given win for the run.\n",
        settings.empty() ? "settings.conf" : settings.c_str());
}

nds::ClockTime localClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {uint8_t(local.tm_hour), uint8_t(local.tm_min), uint8_t(local.tm_sec)};
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = desktop::parseOptions({argv + 1, argv + argc}, error);
    if (!options) return usageError(error);
    // Help and version are answered before any folder or file is checked, so they work even beside
    // options that would be refused.
    if (options->help) {
        printHelp();
        return 0;
    }
    if (options->version) {
        std::printf("%s\n", host::versionLine(kProgram).c_str());
        return 0;
    }
    if (!options->screenshotDir.empty() &&
        !host::checkWritableFolder(options->screenshotDir, error))
        return usageError("--screenshot-dir: " + error);
    // A headless run writes its picture, so it needs a folder before it starts.
    std::string noHome;
    // A folder named by the option has been checked just above; this covers the default one, whose
    // absence is better told now than after a long replay.
    if (options->headless && options->screenshotDir.empty() &&
        desktop::defaultPicturesFolder(&noHome).empty())
        return usageError("no folder for pictures: " + noHome + " (--screenshot-dir names one)");
    std::optional<host::KeyScript> replay;
    if (!options->replayPath.empty()) {
        replay = host::loadKeyScript(options->replayPath, error);
        if (!replay) return usageError(error);
    }
    // A length given in the options wins over the script's own. Without a script the value is 0
    // and goes unused, as playInWindow() is not handed it.
    const uint64_t refreshes =
        replay ? options->refreshes.value_or(host::scriptLength(*replay)) : 0;
    if (options->headless) {
        error = host::refusedRunLength(refreshes, options->longRun);
        if (!error.empty()) return usageError(error);
    }

    // The recording is written only once the session runs: a refused run leaves nothing behind.
    std::optional<host::FileClaim> claim;
    if (!options->recordPath.empty()) {
        // This must come before the claim on the recording's path: recording onto the script would
        // overwrite the very input being replayed.
        if (replay && host::sameFile(options->recordPath, options->replayPath))
            return usageError("--record: '" + host::shown(options->recordPath) +
                              "' is the file being replayed; record to another file");
        if (!host::checkWritableFile(options->recordPath, error))
            return usageError("--record: " + error);
        // The claim is the last step that can refuse the run, so no later refusal in main leaves
        // it behind.
        claim = host::FileClaim::take(options->recordPath, error);
        if (!claim) return usageError("--record: " + error);
    }

    // Null means live play. The pointer leads into `replay`, which lives until main returns and so
    // outlasts either way of playing.
    const host::KeyScript* script = replay ? &*replay : nullptr;
    // From here on Play holds the claim, and `claim` must not be used again. The local time is
    // read once, here, and handed to startClock() with the clock option and the script.
    desktop::Play play(host::startClock(options->clock, script, localClock()), options->recordPath,
                       options->transcript, std::move(claim));
    // Headless play has no other source of keys, so `replay` must hold a script here. The value
    // returned by either way of playing becomes the exit code of the process.
    if (options->headless) return desktop::playHeadless(*options, play, *replay, refreshes);
    return desktop::playInWindow(*options, play, script);
}
