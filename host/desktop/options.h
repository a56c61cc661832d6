#pragma once
// The desktop front end's command line.
#include <cstdint>
#include <optional>
#include <string>

#include "device.h"
#include "layout.h"

namespace desktop {

struct Options {
    Layout layout = Layout::Stacked;
    int gap = 0;
    std::optional<nds::ClockTime> clock;  // none: the local time at start
    std::string recordPath, replayPath;
    bool headless = false;
    std::optional<uint64_t> refreshes;  // headless replays only
    std::string screenshotDir = ".";
    bool transcript = false;
    bool pauseOnFocusLoss = false;
    bool help = false;
};

// Reads the arguments after the program name. On a fault returns nothing and sets `error` to
// one line naming the argument.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error);

// The options part of the --help text.
extern const char* const kOptionsHelp;

}  // namespace desktop
