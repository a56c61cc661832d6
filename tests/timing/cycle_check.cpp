// The cost model's timing, refresh by refresh: plays a key script from power-on and compares the
// cycles the program worked in each refresh (Device::workCycles) with a stored table. A change
// to how the model or the game spends cycles shows as the first refresh that differs; with
// --update the table is rewritten instead, once such a change is judged right.
//
//   cycle-check --keys FILE --table FILE [--update]
//
// Exit code 0 when every refresh matches (or the table was rewritten), 1 when one differs, 2 on
// a fault in the arguments, the script or the table.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "input_file.h"
#include "keyscript.h"
#include "session.h"
#include "text.h"

namespace {

constexpr const char* kProgram = "cycle-check";
constexpr const char* kHeader =
    "# The cycles the program worked in each refresh of the key script, from power-on: each line\n"
    "# the counts of one refresh or a few running, and 'xN' when they repeat N times. Written by\n"
    "# cycle-check --update (scripts/rebaseline-cycles.sh); compared by the check timing.cycles.\n";

int fault(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 2;
}

std::vector<uint64_t> workPerRefresh(const host::KeyScript& script) {
    host::Session session(host::startClock({}, &script, {}));
    const uint64_t refreshes = host::scriptLength(script);
    std::vector<uint64_t> work;
    work.reserve(refreshes);
    uint64_t before = session.device().workCycles();
    while (session.refreshes() < refreshes) {
        session.step(script.keysAt(session.refreshes()));
        const uint64_t now = session.device().workCycles();
        work.push_back(now - before);
        before = now;
    }
    return work;
}

// A line holds the counts of one refresh or of a few running, and " xN" when those refreshes
// repeat N times in a row (a game frame spans two refreshes, a walk page of the found kitten six).
std::string formatTable(const std::vector<uint64_t>& work) {
    constexpr size_t kLongestGroup = 3;
    std::string out = kHeader;
    auto repeats = [&](size_t at, size_t group) {
        size_t n = 1;
        while (
            at + (n + 1) * group <= work.size() &&
            std::equal(work.begin() + at, work.begin() + at + group, work.begin() + at + n * group))
            ++n;
        return n;
    };
    for (size_t i = 0; i < work.size();) {
        size_t group = 1, times = repeats(i, 1);
        for (size_t g = 2; g <= kLongestGroup && times == 1; ++g) {
            times = repeats(i, g);
            if (times > 1) group = g;
        }
        for (size_t k = 0; k < group; ++k) out += (k ? " " : "") + std::to_string(work[i + k]);
        if (times > 1) out += " x" + std::to_string(times);
        out += '\n';
        i += group * times;
    }
    return out;
}

std::optional<std::vector<uint64_t>> parseTable(const std::string& text, std::string& error) {
    constexpr uint64_t kMaxCycles = 1'000'000'000;
    std::vector<uint64_t> work;
    const bool ok = host::parseLines(
        text,
        [&](const std::string& line) -> std::string {
            const std::string wrong =
                "want 'CYCLES ...' or 'CYCLES ... xN', got '" + host::shown(line) + "'";
            std::vector<uint64_t> group;
            uint64_t times = 1;
            std::istringstream words(line);
            for (std::string w; words >> w;) {
                if (times != 1 || (w[0] == 'x' && group.empty())) return wrong;
                const auto n = host::parseWhole(w[0] == 'x' ? w.substr(1) : w,
                                                w[0] == 'x' ? host::kMaxRefreshes : kMaxCycles);
                if (!n || (w[0] == 'x' && *n < 2)) return wrong;
                if (w[0] == 'x')
                    times = *n;
                else
                    group.push_back(*n);
            }
            if (work.size() + times * group.size() > host::kMaxRefreshes) return wrong;
            for (uint64_t t = 0; t < times; ++t)
                work.insert(work.end(), group.begin(), group.end());
            return "";
        },
        error);
    if (!ok) return std::nullopt;
    return work;
}

int run(int argc, char** argv) {
    std::string keysPath, tablePath;
    bool update = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--keys" || a == "--table") && i + 1 < argc)
            (a == "--keys" ? keysPath : tablePath) = argv[++i];
        else if (a == "--update")
            update = true;
        else
            return fault("unknown argument '" + host::shown(a) +
                         "'; usage: cycle-check --keys FILE --table FILE [--update]");
    }
    if (keysPath.empty() || tablePath.empty()) return fault("--keys and --table are both needed");

    std::string error;
    const auto script = host::loadKeyScript(keysPath, error);
    if (!script) return fault(error);
    const std::vector<uint64_t> work = workPerRefresh(*script);

    if (update) {
        if (!host::writeFileAtomically(tablePath, formatTable(work), error)) return fault(error);
        std::printf("%s: %zu refreshes\n", tablePath.c_str(), work.size());
        return 0;
    }
    const host::InputFile file = host::readInputFile(tablePath, host::Pipes::Refused);
    if (!file.error.empty()) return fault(file.error);
    const auto table = parseTable(file.text, error);
    if (!table) return fault(host::shown(tablePath) + ": " + error);
    for (size_t i = 0; i < work.size() && i < table->size(); ++i) {
        if (work[i] == (*table)[i]) continue;
        std::fprintf(stderr,
                     "%s: refresh %zu: the program worked %llu cycles, the table says %llu\n",
                     kProgram, i, static_cast<unsigned long long>(work[i]),
                     static_cast<unsigned long long>((*table)[i]));
        return 1;
    }
    if (work.size() != table->size()) {
        std::fprintf(stderr, "%s: the script ran %zu refreshes, the table has %zu\n", kProgram,
                     work.size(), table->size());
        return 1;
    }
    std::printf("%zu refreshes as in the table\n", work.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
