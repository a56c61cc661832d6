#include "session.h"

#include <cstdio>

#include "program.h"
#include "stop_signals.h"
#include "text.h"

namespace host {

uint64_t scriptLength(const KeyScript& script) {
    constexpr uint64_t kWithoutKeys = 600;
    if (script.end) return *script.end;
    return script.spans().empty() ? kWithoutKeys : script.lastRefresh() + 1;
}

std::string refusedRunLength(uint64_t refreshes, bool longRun) {
    if (longRun || refreshes <= kLongRun) return "";
    return "a run of " + std::to_string(refreshes) + " refreshes is longer than " +
           std::to_string(kLongRun) + " (46 hours of play); --long-run asks for it";
}

nds::ClockTime startClock(const std::optional<nds::ClockTime>& asked, const KeyScript* script,
                          nds::ClockTime unscripted) {
    if (asked) return *asked;
    return script ? script->clock.value_or(nds::ClockTime{}) : unscripted;
}

std::string picturePath(const std::string& dir, uint64_t refresh) {
    return dir + "/refresh-" + std::to_string(refresh) + ".png";
}

Session::Session(nds::ClockTime clock) : device_(powerOn(clock)) {}

void Session::step(uint32_t keys) {
    device_.runFrame(keys);
    stepped(refreshes_++, keys);
}

bool Session::playScript(const KeyScript& script, uint64_t end, const std::set<uint64_t>& shots,
                         const std::string& dir, const PictureWriter& write, std::string& error) {
    while (refreshes_ < end) {
        step(script.keysAt(refreshes_));
        if (shots.count(refreshes_ - 1)) {
            const std::string path = picturePath(dir, refreshes_ - 1);
            if (!write(path, device_.upper(), device_.lower(), error)) return false;
            std::printf("%s\n", shown(path).c_str());  // a line that cannot steer the terminal
        }
        // Asked after the refresh, so that a stop that came before the first one still leaves
        // a session of one refresh: its recording has an end line.
        if (stopSignal()) break;
    }
    return true;
}

}  // namespace host
