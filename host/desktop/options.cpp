/*
 * Turns the argument list into an Options value, or into one line of error text. parseOptions
 * builds a table of options whose handlers write into a local Options, has host::parseCommandLine
 * run the arguments against it, then checks the combinations that no single option can judge.
 * arrangement later folds the layout fields into one value, filling in what was not given. The
 * limits printed in the help text are the constants the table uses.
 */
#include "options.h"

#include "command_line.h"
#include "text.h"

namespace desktop {
namespace {

// Each limit serves both the option's range and the help text, so the two agree. The casts to int
// in parseOptions rely on these being small.
constexpr int kMaxGap = 256, kMaxPictureScale = 16;

// RRGGBB or #RRGGBB in hexadecimal digits.
std::optional<uint32_t> parseColour(std::string text) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    // std::stoul alone would take a sign, leading spaces or a 0x prefix, and throws on text with
    // no digits, so the form is settled first.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return uint32_t(std::stoul(text, nullptr, 16));
}

}  // namespace

// The optionals tell "not given" from a default given outright, as in --gap 0; that difference
// ends here.
Arrangement arrangement(const Options& o) {
    return {o.layout.value_or(Layout::Stacked), o.swapScreens, o.gap.value_or(0), o.gapColour};
}

// Built at start-up, since it joins std::to_string results, so another file's static initialiser
// must not rely on it.
const std::string kOptionsHelp =
    "  --layout L            stacked (upper above lower), side, upper or lower (default:\n"
    "                        as last time, else the one that shows the screens largest)\n"
    "  --gap N               N pixels (0 to " +
    std::to_string(kMaxGap) +
    ", scaled) between the two screens\n"
    "  --gap-colour RRGGBB   the gap's colour in hexadecimal, as 404040 or #404040\n"
    "                        (default: black)\n"
    "  --swap-screens        the lower screen on top (or on the left)\n"
    "  --fullscreen          start on the full screen (F11 leaves it)\n"
    "  --clock HH:MM:SS      time of day at power-on (default: the local time; the round\n"
    "                        layout follows from it)\n"
    "  --record FILE         write the keys of the session to FILE as a key script\n"
    "  --replay FILE         play the keys of a key script in place of the keyboard\n"
    "  --headless            with --replay: no window, as fast as possible; writes the\n"
    "                        final screens as refresh-N.png to the screenshot directory\n"
    "  --refreshes N         with --headless: run N refreshes (default: as the script's\n"
    "                        end line says, else to its last refresh + 1)\n"
    "  --long-run            with --headless: allow a run of more than 10000000\n"
    "                        refreshes (46 hours of play)\n"
    "  --screenshot-dir DIR  where pictures go (default: plinthwaveorchid in the pictures\n"
    "                        folder of user-dirs.dirs, else ~/Pictures/plinthwaveorchid)\n"
    "  --screenshot-scale N  pictures N times the native size (1 to " +
    std::to_string(kMaxPictureScale) +
    ", default 1)\n"
    "  --transcript          print each description the game shows as a line on stdout\n"
    "  --pause-on-focus-loss pause when the window loses the keyboard focus\n"
    "  --no-settings         start with the default window and remember nothing (see\n"
    "                        settings.conf below)\n"
    "  --help                this text\n"
    "  --version             the program's version\n"
    "Options take their value as '--name value' or '--name=value'; '--' ends them.\n";

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // The handlers added below hold `o` by reference, so it has to stay in place until the parse
    // is done.
    std::vector<host::Option> options = host::commonOptions(o);
    options.insert(options.end(),
                   {{"layout", 0, true,
                     [&o](const std::string& value) {
                         // A handler returns an empty string to accept its value, else the error
                         // text; a refused value leaves the field untouched.
                         const auto layout = parseLayout(value);
                         if (layout) o.layout = *layout;
                         return layout ? ""
                                       : "--layout wants stacked, side, upper or lower, got '" +
                                             host::shown(value) + "'";
                     }},
                    host::wholeOption("gap", 0, kMaxGap, [&o](uint64_t n) { o.gap = int(n); }),
                    {"gap-colour", 0, true,
                     [&o](const std::string& value) {
                         // Tests the optional, not the number: black, 000000, is a valid 0.
                         const auto colour = parseColour(value);
                         if (colour) o.gapColour = *colour;
                         return colour ? ""
                                       : "--gap-colour wants RRGGBB in hexadecimal, got '" +
                                             host::shown(value) + "'";
                     }},
                    host::wholeOption("screenshot-scale", 1, kMaxPictureScale,
                                      [&o](uint64_t n) { o.screenshotScale = int(n); }),
                    host::flagOption("swap-screens", o.swapScreens),
                    host::flagOption("fullscreen", o.fullscreen),
                    host::pathOption("record", o.recordPath),
                    host::pathOption("replay", o.replayPath),
                    host::pathOption("screenshot-dir", o.screenshotDir),
                    host::flagOption("headless", o.headless),
                    host::flagOption("transcript", o.transcript),
                    host::flagOption("pause-on-focus-loss", o.pauseOnFocusLoss),
                    host::flagOption("no-settings", o.noSettings)});
    // Assigned on success too, which clears any text the caller left in `error`.
    error = host::parseCommandLine(args, options);
    if (!error.empty()) return std::nullopt;
    // Comes before the checks below, so that --help beside a lone --headless is not turned into an
    // error.
    if (o.help || o.version) return o;
    // Checked after the whole parse, so --replay may stand before or after --headless.
    if (o.headless && o.replayPath.empty()) {
        error = "--headless needs --replay FILE (the keys to play)";
        return std::nullopt;
    }
    if ((o.refreshes || o.longRun) && !o.headless) {
        error =
            std::string(o.refreshes ? "--refreshes" : "--long-run") + " goes only with --headless";
        return std::nullopt;
    }
    return o;
}

}  // namespace desktop
