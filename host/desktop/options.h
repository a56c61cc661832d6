#pragma once
// The desktop front end's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "layout.h"

namespace desktop {

// The clock, when not given, is the local time at start; --refreshes is for headless replays.
struct Options : host::CommonOptions {
    // Given on the command line, else as remembered, else chosen for the display (the window)
    // or stacked with no gap (headless).
    std::optional<Layout> layout;
    std::optional<int> gap;
    uint32_t gapColour = 0;  // 0x00RRGGBB
    bool swapScreens = false;
    bool fullscreen = false;
    std::string recordPath, replayPath;
    bool headless = false;
    std::string screenshotDir;  // empty: the pictures folder (see pictures_folder.h)
    int screenshotScale = 1;
    bool transcript = false;
    bool pauseOnFocusLoss = false;
    bool noSettings = false;  // neither read nor write settings.conf
};

// Reads the arguments after the program name. On a fault returns nothing and sets `error` to
// one line naming the argument.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

// The screens as the options arrange them (stacked with no gap unless they say otherwise).
Arrangement arrangement(const Options& options);

// The options part of the --help text.
extern const std::string kOptionsHelp;

}  // namespace desktop
