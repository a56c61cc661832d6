// In WebAssembly the device's areas are plain linear memory at their own addresses
// (0x02000000 to 0x07FFFFFF). Nothing of the program's own may lie there: its static data, its
// stacks and its heap, also after the memory has grown. And filling the whole range before
// power-on must not change a single frame of a game.
//
//   address_range KEYS_FILE
#include <emscripten/stack.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "device.h"
#include "keyscript.h"
#include "program.h"

extern "C" unsigned char __data_end, __heap_base;

namespace {

constexpr uintptr_t kDeviceFirst = 0x02000000, kDeviceEnd = 0x08000000;

int failures = 0;

void expectOutside(const char* what, const void* p, size_t size) {
    const auto a = reinterpret_cast<uintptr_t>(p);
    const bool outside = (a + size <= kDeviceFirst || a >= kDeviceEnd);
    std::fprintf(stderr, "%-34s 0x%08zx + 0x%zx %s\n", what, size_t(a), size,
                 outside ? "ok" : "INSIDE");
    if (!outside) ++failures;
}

int counter = 1;                        // initialised data
int zeroed;                             // zeroed data
const char kText[] = "read-only data";  // read-only data
uintptr_t programLocal;

void recordProgramLocal() {
    volatile int local = 0;
    programLocal = reinterpret_cast<uintptr_t>(&local);
}

// Hashes of both screens at every refresh of a game played by `script`.
std::vector<uint64_t> play(const host::KeyScript& script, uint64_t refreshes) {
    nds::Device& device = host::powerOn(script.clock.value_or(nds::ClockTime{}));
    std::vector<uint64_t> hashes;
    for (uint64_t r = 0; r < refreshes; ++r) {
        device.runFrame(script.keysAt(r));
        uint64_t h = 1469598103934665603ull;
        for (const nds::Screen* s : {&device.upper(), &device.lower()})
            for (uint16_t c : *s) h = (h ^ c) * 1099511628211ull;
        hashes.push_back(h);
    }
    return hashes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: address_range KEYS_FILE\n");
        return 2;
    }
    std::string error;
    const auto script = host::loadKeyScript(argv[1], error);
    if (!script) {
        std::fprintf(stderr, "address_range: %s\n", error.c_str());
        return 2;
    }

    expectOutside("initialised data", &counter, sizeof counter);
    expectOutside("zeroed data", &zeroed, sizeof zeroed);
    expectOutside("read-only data", kText, sizeof kText);
    expectOutside("end of static data", &__data_end, 1);
    expectOutside("start of the heap", &__heap_base, 1);
    const auto stackEnd = emscripten_stack_get_end();
    expectOutside("the host's stack", reinterpret_cast<void*>(stackEnd),
                  emscripten_stack_get_base() - stackEnd);
    void* small = std::malloc(64);
    expectOutside("a small allocation", small, 64);
    // Larger than the memory the module starts with: the memory grows for it.
    constexpr size_t kLarge = 160u << 20;
    void* large = std::malloc(kLarge);
    if (!large) {
        std::fprintf(stderr, "a large allocation failed\n");
        ++failures;
    } else {
        expectOutside("an allocation that grows memory", large, kLarge);
    }
    std::free(large);
    std::free(small);

    // A program of one function, on the stack the device gives its program.
    nds::Device& device = nds::Device::get();
    device.reset();
    device.boot(recordProgramLocal);
    device.runFrame(0);
    expectOutside("the program's stack", reinterpret_cast<void*>(programLocal), sizeof(int));

    // Whatever the device range holds before power-on, the game plays the same.
    const uint64_t refreshes = script->lastRefresh() + 60;
    const auto clean = play(*script, refreshes);
    std::memset(reinterpret_cast<void*>(kDeviceFirst), 0xA5, kDeviceEnd - kDeviceFirst);
    const auto filled = play(*script, refreshes);
    for (uint64_t r = 0; r < refreshes; ++r) {
        if (clean[r] == filled[r]) continue;
        std::fprintf(stderr, "refresh %llu differs after the device range was filled\n",
                     static_cast<unsigned long long>(r));
        ++failures;
        break;
    }
    std::fprintf(stderr, "%llu refreshes played after filling the device range\n",
                 static_cast<unsigned long long>(refreshes));
    if (failures == 0) std::fprintf(stderr, "the device range holds nothing of the program's\n");
    // Through exit: a value returned from a main that the stack switches have unwound is lost.
    std::exit(failures == 0 ? 0 : 1);
}
