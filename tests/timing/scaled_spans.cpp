// The refreshes of a game played with the cost model scaled: plays a key script from power-on
// with every charge of the model multiplied by a factor and prints, refresh by refresh, where
// the game took a key sample and where it flipped its page. Played at 1 and at factors around
// it (scaled-spans.sh), the lists must be equal: each kind of frame then ends its work far enough
// from the line 192 that decides its refreshes for a device that is that much slower or faster.
//
//   scaled-spans --keys FILE [--scale FACTOR] [--extra-lines N]
//
// FACTOR is a decimal from 0.5 to 2 (1 when not given). --extra-lines charges N more lines of
// work after each key sample of a round, taking the margin away to show the check sees it.
// Exit code 0, or 2 on a fault in the arguments or the script.
#include <cstdio>
#include <optional>
#include <string>

#include "hw.h"
#include "keyscript.h"
#include "regs.h"
#include "robot.h"
#include "session.h"
#include "text.h"

// Linked with the game's scanKeys and pgScreenFlipV wrapped (-Wl,--wrap), to see each key
// sample and each flip.
extern "C" void __real__Z8scanKeysv();
extern "C" void __real__Z13pgScreenFlipVv();

namespace {

constexpr const char* kProgram = "scaled-spans";
uint32_t extraLines;
uint64_t lastSample = UINT64_MAX;

int fault(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 2;
}

// "0.85" as 850 thousandths, within 500..2000; nothing for anything else.
std::optional<uint32_t> parseScale(const std::string& text) {
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    std::string part = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.size() != 1 || part.size() > 3 || (point != std::string::npos && part.empty()))
        return std::nullopt;
    part.resize(3, '0');
    const auto w = host::parseWhole(whole, 2);
    const auto f = host::parseWhole(part, 999);
    if (!w || !f) return std::nullopt;
    const uint64_t perMille = *w * 1000 + *f;
    if (perMille < 500 || perMille > 2000) return std::nullopt;
    return uint32_t(perMille);
}

}  // namespace

extern "C" void __wrap__Z8scanKeysv() {
    // The title page and the found-kitten picture sample in a busy loop, as often as the costs
    // allow: a refresh counts once.
    const uint64_t refresh = nds::Device::get().refreshes();
    if (refresh != lastSample) std::printf("%llu sample\n", (unsigned long long)refresh);
    lastSample = refresh;
    __real__Z8scanKeysv();
    if (roundsLaidOut > 0 && !kittenFound) hw::spend(extraLines * regs::kCyclesPerLine);
}

extern "C" void __wrap__Z13pgScreenFlipVv() {
    __real__Z13pgScreenFlipVv();
    std::printf("%llu flip\n", (unsigned long long)nds::Device::get().refreshes());
}

int main(int argc, char** argv) {
    std::string keysPath;
    uint32_t perMille = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valued = i + 1 < argc;
        if (a == "--keys" && valued) {
            keysPath = argv[++i];
        } else if (a == "--scale" && valued) {
            const auto scale = parseScale(argv[++i]);
            if (!scale) return fault("--scale wants a factor from 0.5 to 2, like 0.85");
            perMille = *scale;
        } else if (a == "--extra-lines" && valued) {
            const auto n = host::parseWhole(argv[++i], regs::kLinesPerFrame);
            if (!n) return fault("--extra-lines wants 0 to 263 lines");
            extraLines = uint32_t(*n);
        } else {
            return fault("unknown argument '" + host::shown(a) +
                         "'; usage: scaled-spans --keys FILE [--scale FACTOR] [--extra-lines N]");
        }
    }
    if (keysPath.empty()) return fault("--keys is needed");
    std::string error;
    const auto script = host::loadKeyScript(keysPath, error);
    if (!script) return fault(error);

    host::Session session(host::startClock({}, &*script, {}));
    session.device().setCostScale(perMille);
    const uint64_t refreshes = host::scriptLength(*script);
    while (session.refreshes() < refreshes) session.step(script->keysAt(session.refreshes()));
    return 0;
}
