// The host's side of the melonDS checks (checks.py): plays a key script and prints, after each
// refresh, the page the game shows (its frontBuffer) and a digest of each screen, as the melonDS
// runner prints them for the emulator (runner.mjs, which documents the digest).
//
//   melonds-host-trace SCRIPT      lines "REFRESH FRONTBUFFER UPPER LOWER", the last three hex
#include <cstdint>
#include <cstdio>
#include <string>

#include "keyscript.h"
#include "pg.h"
#include "screen.h"
#include "session.h"

namespace {

// FNV-1a over the pixels' 15-bit colours, one step a pixel.
uint32_t digest(const nds::Screen& screen) {
    uint32_t h = 2166136261u;
    for (uint16_t c : screen) h = (h ^ (c & 0x7FFFu)) * 16777619u;
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: melonds-host-trace SCRIPT\n");
        return 2;
    }
    std::string error;
    const auto script = host::loadKeyScript(argv[1], error);
    if (!script) {
        std::fprintf(stderr, "melonds-host-trace: %s\n", error.c_str());
        return 2;
    }
    host::Session session(host::startClock(std::nullopt, &*script, {0, 0, 0}));
    const uint64_t end = host::scriptLength(*script);
    for (uint64_t refresh = 0; refresh < end; ++refresh) {
        session.step(script->keysAt(refresh));
        nds::Device& device = session.device();
        std::printf("%llu %lx %08x %08x\n", static_cast<unsigned long long>(refresh),
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(frontBuffer)),
                    digest(device.upper()), digest(device.lower()));
    }
    return 0;
}
