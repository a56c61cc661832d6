#include "headless_options.h"

#include "keyscript.h"
#include "text.h"

namespace host {

const char* const kHeadlessUsage =
    "usage: plinthwaveorchid-headless [options]\n"
    "  --refreshes N      run N refreshes from power-on (default: to the script's end + 1)\n"
    "  --clock HH:MM:SS   time of day at power-on (default: the script's, else 00:00:00)\n"
    "  --keys FILE        key script: which keys are held during which refreshes\n"
    "  --shot N           write the screens after refresh N (repeatable; default: the last)\n"
    "  --out DIR          where the pictures go (default: .), as refresh-N.png\n"
    "  --help             this text\n"
    "Key script lines: 'clock HH:MM:SS', 'N KEYS' or 'FIRST-LAST KEYS', KEYS joined by '+'\n"
    "from A B SELECT START RIGHT LEFT UP DOWN R L X Y; '#' starts a comment.\n";

std::optional<HeadlessOptions> parseHeadlessOptions(const std::vector<std::string>& args,
                                                    std::string& error) {
    HeadlessOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--refreshes" || arg == "--clock" || arg == "--keys" ||
                                arg == "--shot" || arg == "--out";
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (!takesValue) {
            error = "unknown argument '" + shown(arg) + "'";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = shown(arg) + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (arg == "--refreshes" || arg == "--shot") {
            const auto n = parseWhole(value, kMaxRefreshes);
            if (!n || (arg == "--refreshes" && *n == 0)) {
                error = arg + " wants a whole number from " + (arg == "--shot" ? "0" : "1") +
                        " to 100000000, got '" + shown(value) + "'";
                return std::nullopt;
            }
            if (arg == "--refreshes")
                o.refreshes = *n;
            else
                o.shots.insert(*n);
        } else if (arg == "--clock") {
            o.clock = parseClock(value);
            if (!o.clock) {
                error = "--clock wants HH:MM:SS, got '" + shown(value) + "'";
                return std::nullopt;
            }
        } else if (arg == "--keys") {
            o.keysPath = value;
        } else {
            o.outDir = value;
        }
    }
    return o;
}

}  // namespace host
