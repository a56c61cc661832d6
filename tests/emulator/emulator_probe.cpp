// emulator-probe: plays the game on the host model the way the emulator checks drive the
// cartridge, counting key samples rather than refreshes, and prints the game's state after each
// step in the form those checks read from the emulator, so that the two compare value by value.
//
//   emulator-probe --clock HH:MM:SS --walk STEP,STEP,... [--out DIR] [--page-step I]
//
// Steps:
//   wait     run until the game takes a key sample outside a round (the title page, the
//            found-kitten picture), then two refreshes more; no keys held
//   start    START held until the next round is placed and has taken its first key sample
//   KEYS*N   in a round: the next N key samples see KEYS (names joined by +, or - for none)
//
// After step I (from 1) it prints "step I" and the state, one line each:
//   held K                           the keys the game's last sample saw (keysHeld)
//   robot X Y COLOR CHARACTER MOVEPROGRESS
//   kitten ...
//   bogus I X Y COLOR CHARACTER MOVEPROGRESS     for I = 0..19
//   screen V V ...                   screen[x][y], x-major, 32 x 23 values
//   message HEX                      the 320 bytes of screenMessage
// and, with --out, writes both screens as DIR/step-I.png (as the emulator shows them); with
// --page-step I also the shown page after step I (frontBuffer, 256 x 192 little-endian 16-bit
// pixels) as DIR/page-I.bin. At each key sample of a round, and at the first of each wait, it
// prints where the sample begins: "sample ROUND J REFRESH LINE" (J from 0, or "wait"; ROUND
// counts the rounds placed so far, REFRESH the vertical blanks since power-on). Bad arguments: a
// message and exit code 2; a step the game never finishes (no key sample within the limit): a
// message and exit code 1.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "keyscript.h"
#include "pg.h"
#include "program.h"
#include "robot.h"
#include "screens_png.h"
#include "text.h"

// The probe is linked with the game's scanKeys and objectsInit wrapped (-Wl,--wrap), so that it
// sees each key sample and each new round as the emulator checks see them at breakpoints.
extern "C" void __real__Z8scanKeysv();
extern "C" void __real__Z11objectsInitv();

namespace {

constexpr int kPageRows = 192, kPageColumns = 256;
constexpr uint64_t kMaxSamplesPerStep = 10'000;
constexpr uint64_t kMaxSteps = 100'000;
// No step of the game lasts longer than this many refreshes without a key sample.
constexpr int kStepRefreshLimit = 2'000;
constexpr int kRefreshesAfterWait = 2;

bool inRound, lastWasWait;
uint64_t rounds, roundSamples, waitSamples;

[[noreturn]] void fail(int code, const std::string& message) {
    std::fprintf(stderr, "emulator-probe: %s\n", message.c_str());
    if (code == 2)
        std::fprintf(stderr,
                     "usage: emulator-probe --clock HH:MM:SS --walk STEP,STEP,... [--out DIR] "
                     "[--page-step I]\n");
    std::exit(code);
}

}  // namespace

extern "C" void __wrap__Z8scanKeysv() {
    // A sample while the kitten is found, or before the first round, waits for START.
    const bool waiting = kittenFound || !inRound;
    // Where each key sample begins, as the checks read it at their breakpoint: the first of a
    // wait's busy loop and every one of a round.
    const nds::Device& device = nds::Device::get();
    if (!waiting)
        std::printf("sample %llu %llu %llu %u\n", (unsigned long long)rounds,
                    (unsigned long long)roundSamples, (unsigned long long)device.refreshes(),
                    device.line());
    else if (!lastWasWait)
        std::printf("sample %llu wait %llu %u\n", (unsigned long long)rounds,
                    (unsigned long long)device.refreshes(), device.line());
    lastWasWait = waiting;
    __real__Z8scanKeysv();
    if (waiting) {
        inRound = false;
        ++waitSamples;
    } else {
        ++roundSamples;
    }
}

extern "C" void __wrap__Z11objectsInitv() {
    __real__Z11objectsInitv();
    inRound = true;
    ++rounds;
    roundSamples = 0;
}

namespace {

struct Step {
    enum Kind { Wait, Start, Keys } kind;
    uint32_t keys = 0;
    uint64_t samples = 0;
};

Step parseStep(const std::string& text) {
    if (text == "wait") return {Step::Wait};
    if (text == "start") return {Step::Start};
    const auto star = text.find('*');
    if (star == std::string::npos)
        fail(2, "--walk: step '" + host::shown(text) + "' is not wait, start or KEYS*N");
    Step step{Step::Keys};
    const auto count = host::parseWhole(text.substr(star + 1), kMaxSamplesPerStep);
    if (!count || *count == 0)
        fail(2, "--walk: step '" + host::shown(text) + "' wants a count of 1 to " +
                    std::to_string(kMaxSamplesPerStep));
    step.samples = *count;
    const std::string names = text.substr(0, star);
    if (names == "-") return step;
    std::stringstream in(names);
    std::string name;
    while (std::getline(in, name, '+')) {
        const auto key = host::parseKeyName(name);
        if (!key)
            fail(2, "--walk: unknown key '" + host::shown(name) + "' in step '" +
                        host::shown(text) + "'");
        step.keys |= *key;
    }
    return step;
}

std::vector<Step> parseWalk(const std::string& list) {
    std::vector<Step> steps;
    std::stringstream in(list);
    std::string text;
    while (std::getline(in, text, ',')) {
        if (steps.size() == kMaxSteps) fail(2, "--walk: more than 100000 steps");
        steps.push_back(parseStep(text));
    }
    if (steps.empty()) fail(2, "--walk: no steps");
    return steps;
}

// Runs refreshes holding `keys` until `done` holds; a game that never gets there is an error.
template <typename Done>
void runUntil(nds::Device& device, uint32_t keys, Done done, size_t stepNumber) {
    for (int i = 0; !done(); ++i) {
        if (i == kStepRefreshLimit)
            fail(1, "step " + std::to_string(stepNumber) +
                        ": no key sample of the kind it waits "
                        "for within " +
                        std::to_string(kStepRefreshLimit) + " refreshes");
        device.runFrame(keys);
    }
}

void runStep(nds::Device& device, const Step& step, size_t number) {
    switch (step.kind) {
        case Step::Wait: {
            const uint64_t before = waitSamples;
            runUntil(
                device, 0, [&] { return waitSamples > before; }, number);
            for (int i = 0; i < kRefreshesAfterWait; ++i) device.runFrame(0);
            break;
        }
        case Step::Start:
            inRound = false;
            runUntil(
                device, KEY_START, [&] { return inRound && roundSamples > 0; }, number);
            break;
        case Step::Keys: {
            if (!inRound)
                fail(1, "step " + std::to_string(number) + ": keys given outside a round");
            const uint64_t target = roundSamples + step.samples;
            runUntil(
                device, step.keys, [&] { return roundSamples >= target || !inRound; }, number);
            break;
        }
    }
}

void printObject(const char* name, const object& o) {
    std::printf("%s %d %d %d %d %d\n", name, int(o.x), int(o.y), int(o.color), int(o.character),
                int(o.moveProgress));
}

void printState(size_t number) {
    std::printf("step %zu\n", number);
    std::printf("held %u\n", unsigned(keysHeld()));
    printObject("robot", robot);
    printObject("kitten", kitten);
    for (int i = 0; i < BOGUS_COUNT; ++i) {
        const std::string name = "bogus " + std::to_string(i);
        printObject(name.c_str(), bogus[i]);
    }
    std::printf("screen");
    for (int x = 0; x < FIELD_WIDTH; ++x)
        for (int y = 0; y < FIELD_HEIGHT; ++y) std::printf(" %d", int(screen[x][y]));
    std::printf("\nmessage ");
    const auto* bytes = reinterpret_cast<const unsigned char*>(screenMessage);
    for (size_t i = 0; i < sizeof screenMessage; ++i) std::printf("%02x", bytes[i]);
    std::printf("\n");
}

// Written to a temporary file beside it (never through a link) and renamed.
void writePage(const std::string& path) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < kPageRows * kPageColumns; ++i) {
        bytes.push_back(static_cast<unsigned char>(frontBuffer[i]));
        bytes.push_back(static_cast<unsigned char>(frontBuffer[i] >> 8));
    }
    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    bool ok = fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    if (fd >= 0 && close(fd) != 0) ok = false;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        if (fd >= 0) unlink(temporary.c_str());
        fail(2, "cannot write '" + host::shown(path) + "'");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<nds::ClockTime> clock;
    std::vector<Step> steps;
    std::string outDir;
    std::optional<uint64_t> pageStep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) fail(2, arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--clock") {
            clock = host::parseClock(value);
            if (!clock) fail(2, "--clock wants HH:MM:SS, got '" + host::shown(value) + "'");
        } else if (arg == "--walk") {
            steps = parseWalk(value);
        } else if (arg == "--out") {
            outDir = value;
        } else if (arg == "--page-step") {
            pageStep = host::parseWhole(value, kMaxSteps);
            if (!pageStep)
                fail(2, "--page-step wants a step number, got '" + host::shown(value) + "'");
        } else {
            fail(2, "unknown argument '" + host::shown(arg) + "'");
        }
    }
    if (!clock) fail(2, "--clock is required");
    if (steps.empty()) fail(2, "--walk is required");
    if (pageStep && outDir.empty()) fail(2, "--page-step needs --out");

    nds::Device& device = host::powerOn(*clock);
    std::printf("clock %d %d %d\n", clock->hours, clock->minutes, clock->seconds);
    for (size_t i = 0; i < steps.size(); ++i) {
        const size_t number = i + 1;
        runStep(device, steps[i], number);
        printState(number);
        if (outDir.empty()) continue;
        const std::string base = outDir + "/";
        std::string error;
        if (!host::writeScreensPng(base + "step-" + std::to_string(number) + ".png", device.upper(),
                                   device.lower(), error))
            fail(2, error);
        if (pageStep == number) writePage(base + "page-" + std::to_string(number) + ".bin");
    }
    return 0;
}
