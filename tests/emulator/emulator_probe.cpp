// emulator-probe: runs the game on the host model the way the emulator checks drive the
// cartridge, and prints the game's state in the form those checks read from the emulator, so
// that the two can be compared value by value.
//
//   emulator-probe --clock HH:MM:SS [--moves KEY,KEY,...] [--page FILE] [--png FILE]
//
// Power-on at the clock, the title page for 40 refreshes, START held for 10, then 20 quiet
// refreshes, so the first round is placed and drawn; then each move is one key held for 3
// refreshes (one key sample, less than the repeat delay) and 10 quiet refreshes. Printed on
// stdout, one line each:
//
//   clock H M S                      the clock the program started with
//   buttons B                        the companion's button byte
//   robot X Y COLOR CHARACTER MOVEPROGRESS
//   kitten ...
//   bogus I X Y COLOR CHARACTER MOVEPROGRESS     for I = 0..19
//   screen V V ...                   screen[x][y], x-major, 32 x 23 values
//   message HEX                      the 320 bytes of screenMessage
//
// --page writes the shown page (frontBuffer, rows 0..191) as raw little-endian 16-bit pixels;
// --png both screens as the emulator shows them. Bad arguments: a message and exit code 2.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "keyscript.h"
#include "pg.h"
#include "png_writer.h"
#include "program.h"
#include "robot.h"

namespace {

constexpr int kPageRows = 192, kPageColumns = 256;

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "emulator-probe: %s\n", message.c_str());
    std::fprintf(stderr,
                 "usage: emulator-probe --clock HH:MM:SS [--moves KEY,KEY,...] [--page FILE] "
                 "[--png FILE]\n");
    std::exit(2);
}

std::vector<uint32_t> parseMoves(const std::string& list) {
    std::vector<uint32_t> moves;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        const auto key = host::parseKeyName(name);
        if (!key) usageError("--moves: unknown key '" + name + "'");
        moves.push_back(*key);
    }
    return moves;
}

void run(nds::Device& device, uint32_t keys, int refreshes) {
    for (int i = 0; i < refreshes; ++i) device.runFrame(keys);
}

void printObject(const char* name, const object& o) {
    std::printf("%s %d %d %d %d %d\n", name, int(o.x), int(o.y), int(o.color), int(o.character),
                int(o.moveProgress));
}

void printState(const nds::ClockTime& clock) {
    std::printf("clock %d %d %d\n", clock.hours, clock.minutes, clock.seconds);
    std::printf("buttons %d\n", int(getIPC()->buttons));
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

void writePage(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr;
    for (int i = 0; ok && i < kPageRows * kPageColumns; ++i) {
        const u16 v = frontBuffer[i];
        const unsigned char le[2] = {static_cast<unsigned char>(v),
                                     static_cast<unsigned char>(v >> 8)};
        ok = std::fwrite(le, 1, 2, f) == 2;
    }
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "emulator-probe: cannot write '%s'\n", path.c_str());
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<nds::ClockTime> clock;
    std::vector<uint32_t> moves;
    std::string pagePath, pngPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) usageError(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--clock") {
            clock = host::parseClock(value);
            if (!clock) usageError("--clock wants HH:MM:SS, got '" + value + "'");
        } else if (arg == "--moves") {
            moves = parseMoves(value);
        } else if (arg == "--page") {
            pagePath = value;
        } else if (arg == "--png") {
            pngPath = value;
        } else {
            usageError("unknown argument '" + arg + "'");
        }
    }
    if (!clock) usageError("--clock is required");

    nds::Device& device = host::powerOn(*clock);
    run(device, 0, 40);
    run(device, KEY_START, 10);
    run(device, 0, 20);
    for (uint32_t key : moves) {
        run(device, key, 3);
        run(device, 0, 10);
    }

    printState(*clock);
    if (!pagePath.empty()) writePage(pagePath);
    std::string error;
    if (!pngPath.empty() &&
        !host::writeScreensPng(pngPath, device.upper(), device.lower(), error)) {
        std::fprintf(stderr, "emulator-probe: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
