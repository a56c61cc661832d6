/*
 * Turns the runner's arguments into a HeadlessOptions. The options shared through CommonOptions
 * and the ones added here form one table, which parseCommandLine works through. The struct is
 * handed out only when the error text that comes back is empty. The usage text is separate from
 * that table, so a changed option has to be edited in both.
 */
#include "headless_options.h"

#include "keyscript.h"
#include "text.h"

namespace host {

const char* const kHeadlessUsage =
    "usage: plinthwaveorchid-headless [options]\n"
    "  --refreshes N      run N refreshes from power-on (default: to the script's end)\n"
    "  --clock HH:MM:SS   time of day at power-on (default: the script's, else 00:00:00)\n"
    "  --keys FILE        key script: which keys are held during which refreshes\n"
    "  --shot N           write the screens after refresh N (repeatable; default: the last)\n"
    "  --out DIR          where the pictures go (default: .), as refresh-N.png\n"
    "  --long-run         allow a run of more than 10000000 refreshes (46 hours of play)\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "Options take their value as '--name value' or '--name=value'; '--' ends them.\n"
    "Key script lines: 'clock HH:MM:SS', 'N KEYS' or 'FIRST-LAST KEYS', KEYS joined by '+'\n"
    "from A B SELECT START RIGHT LEFT UP DOWN R L X Y, and last 'end N' for the run's length;\n"
    "'#' starts a comment.\n";

std::optional<HeadlessOptions> parseHeadlessOptions(const std::vector<std::string>& args,
                                                    std::string& error) {
    HeadlessOptions o;
    std::vector<Option> options = commonOptions(o);
    options.push_back(pathOption("keys", o.keysPath));
    options.push_back(pathOption("out", o.outDir));
    // The handler holds a reference to o, so o must outlive the parsing. The set drops repeats and
    // sorts: 5, 2, 5 leaves {2, 5}.
    options.push_back(
        wholeOption("shot", 0, kMaxRefreshes, [&o](uint64_t n) { o.shots.insert(n); }));
    error = parseCommandLine(args, options);
    if (!error.empty()) return std::nullopt;
    return o;
}

}  // namespace host
