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
    Layout layout = Layout::Stacked;
    int gap = 0;
    std::string recordPath, replayPath;
    bool headless = false;
    std::string screenshotDir = ".";
    bool transcript = false;
    bool pauseOnFocusLoss = false;
};

// Reads the arguments after the program name. On a fault returns nothing and sets `error` to
// one line naming the argument.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

// The options part of the --help text.
extern const char* const kOptionsHelp;

}  // namespace desktop
