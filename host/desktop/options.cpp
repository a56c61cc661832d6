#include "options.h"

#include "keyscript.h"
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
    "  --refreshes N         with --headless: run N refreshes (default: the script's last\n"
    "                        refresh + 1)\n"
    "  --screenshot-dir DIR  where pictures go (default: the current directory)\n"
    "  --transcript          print each description the game shows as a line on stdout\n"
    "  --pause-on-focus-loss pause when the window loses the keyboard focus\n"
    "  --help                this text\n";

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        auto takeValue = [&] {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto fail = [&](const std::string& why) {
            error = why;
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--transcript") {
            o.transcript = true;
        } else if (arg == "--pause-on-focus-loss") {
            o.pauseOnFocusLoss = true;
        } else if (arg == "--layout" || arg == "--gap" || arg == "--clock" || arg == "--record" ||
                   arg == "--replay" || arg == "--refreshes" || arg == "--screenshot-dir") {
            if (!takeValue()) return std::nullopt;
            if (arg == "--layout") {
                const auto layout = parseLayout(value);
                if (!layout)
                    return fail("--layout wants stacked, side, upper or lower, got '" + value +
                                "'");
                o.layout = *layout;
            } else if (arg == "--gap") {
                const auto gap = host::parseWhole(value, kMaxGap);
                if (!gap)
                    return fail("--gap wants a whole number from 0 to 256, got '" + value + "'");
                o.gap = int(*gap);
            } else if (arg == "--clock") {
                o.clock = host::parseClock(value);
                if (!o.clock) return fail("--clock wants HH:MM:SS, got '" + value + "'");
            } else if (arg == "--refreshes") {
                const auto n = host::parseWhole(value, host::kMaxRefreshes);
                if (!n || *n == 0)
                    return fail("--refreshes wants a whole number from 1 to 100000000, got '" +
                                value + "'");
                o.refreshes = *n;
            } else if (value.empty()) {
                return fail(arg + " wants a non-empty value");
            } else if (arg == "--record") {
                o.recordPath = value;
            } else if (arg == "--replay") {
                o.replayPath = value;
            } else {
                o.screenshotDir = value;
            }
        } else {
            return fail("unknown argument '" + arg + "'");
        }
    }
    if (o.help) return o;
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
