#include "options.h"

#include "command_line.h"
#include "text.h"

namespace desktop {
namespace {

constexpr int kMaxGap = 256;

}  // namespace

const char* const kOptionsHelp =
    "  --layout L            stacked (default: upper above lower), side, upper or lower\n"
    "  --gap N               N black pixels (0 to 256, scaled) between the two screens\n"
    "  --clock HH:MM:SS      time of day at power-on (default: the local time; the round\n"
    "                        layout follows from it)\n"
    "  --record FILE         write the keys of the session to FILE as a key script\n"
    "  --replay FILE         play the keys of a key script in place of the keyboard\n"
    "  --headless            with --replay: no window, as fast as possible; writes the\n"
    "                        final screens as refresh-N.png to the screenshot directory\n"
    "  --refreshes N         with --headless: run N refreshes (default: as the script's\n"
    "                        end line says, else to its last refresh + 1)\n"
    "  --screenshot-dir DIR  where pictures go (default: the current directory)\n"
    "  --transcript          print each description the game shows as a line on stdout\n"
    "  --pause-on-focus-loss pause when the window loses the keyboard focus\n"
    "  --help                this text\n"
    "  --version             the program's version\n"
    "Options take their value as '--name value' or '--name=value'; '--' ends them.\n";

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<host::Option> options = host::commonOptions(o);
    options.insert(options.end(),
                   {{"layout", 0, true,
                     [&o](const std::string& value) {
                         const auto layout = parseLayout(value);
                         if (layout) o.layout = *layout;
                         return layout ? ""
                                       : "--layout wants stacked, side, upper or lower, got '" +
                                             host::shown(value) + "'";
                     }},
                    {"gap", 0, true,
                     [&o](const std::string& value) {
                         const auto gap = host::parseWhole(value, kMaxGap);
                         if (gap) o.gap = int(*gap);
                         return gap ? ""
                                    : "--gap wants a whole number from 0 to 256, got '" +
                                          host::shown(value) + "'";
                     }},
                    host::pathOption("record", o.recordPath),
                    host::pathOption("replay", o.replayPath),
                    host::pathOption("screenshot-dir", o.screenshotDir),
                    host::flagOption("headless", o.headless),
                    host::flagOption("transcript", o.transcript),
                    host::flagOption("pause-on-focus-loss", o.pauseOnFocusLoss)});
    error = host::parseCommandLine(args, options);
    if (!error.empty()) return std::nullopt;
    if (o.help || o.version) return o;
    if (o.headless && o.replayPath.empty()) {
        error = "--headless needs --replay FILE (the keys to play)";
        return std::nullopt;
    }
    if (o.refreshes && !o.headless) {
        error = "--refreshes goes only with --headless";
        return std::nullopt;
    }
    return o;
}

}  // namespace desktop
