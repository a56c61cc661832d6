// A soak of the whole program under random keys: after every refresh in which a round is being
// played, the round's invariants are checked. Stops by itself and says what it covered.
//
//   soak [REFRESHES [SEED]]     (defaults: 1000000 refreshes, seed 1)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

#include "program.h"
#include "robot.h"

namespace {

int failures = 0;

void fail(uint64_t refresh, const char* what) {
    if (++failures <= 10)
        std::fprintf(stderr, "soak: refresh %llu: %s\n", (unsigned long long)refresh, what);
}

// The grid holds 0 on the robot, 1 on the kitten, 2 + i on item i and -1 elsewhere, so no two
// things share a cell; the 20 items carry 20 different descriptions.
void checkRound(uint64_t refresh) {
    int count[22] = {};
    for (int x = 0; x < FIELD_WIDTH; ++x)
        for (int y = 0; y < FIELD_HEIGHT; ++y) {
            const s32 code = screen[x][y];
            if (code < -1 || code > 21) return fail(refresh, "a grid code out of range");
            if (code >= 0) ++count[code];
        }
    for (int c = 0; c < 22; ++c)
        if (count[c] != 1) return fail(refresh, "a thing missing from the grid or on two cells");
    if (screen[robot.x][robot.y] != 0) fail(refresh, "the robot's code is not where the robot is");
    if (screen[kitten.x][kitten.y] != 1) fail(refresh, "the kitten's code is not on the kitten");
    std::set<s32> descriptions;
    for (int i = 0; i < BOGUS_COUNT; ++i) {
        if (screen[bogus[i].x][bogus[i].y] != 2 + i) fail(refresh, "an item's code is misplaced");
        descriptions.insert(bogus_messages[i]);
    }
    if (descriptions.size() != BOGUS_COUNT) fail(refresh, "two items share a description");
    if (screenMessage[4][0] != 0) fail(refresh, "the message line ran past its area");
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t refreshes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
    if (refreshes == 0) {
        std::fprintf(stderr, "usage: soak [REFRESHES [SEED]]\n");
        return 2;
    }
    std::mt19937 random(seed);
    nds::Device& device = host::powerOn({12, 34, 56});
    uint32_t keys = 0;
    uint64_t rounds = 0, kittens = 0, bumps = 0, checked = 0;
    bool inRound = false;
    char lastMessage[64] = {};
    for (uint64_t r = 0; r < refreshes; ++r) {
        // Change the held keys now and then: random buttons, START often enough to get through
        // many found kittens, and every other change a step towards the kitten.
        if (random() % 6 == 0) {
            const uint32_t pick = random() % 16;
            if (pick == 0) {
                keys = KEY_START;
            } else if (pick < 8) {
                keys = (1u << (random() % 12)) | (1u << (random() % 12));
            } else {
                auto towards = [](s32 from, s32 to, uint32_t less, uint32_t more) {
                    return to > from ? more : to < from ? less : 0u;
                };
                keys = towards(robot.x, kitten.x, KEY_LEFT, KEY_RIGHT) |
                       towards(robot.y, kitten.y, KEY_UP, KEY_DOWN);
            }
        }
        device.runFrame(keys);
        const bool playing = robot.character == '#' && kittenFound == 0;
        if (playing && !inRound) ++rounds;
        if (!playing && inRound && kittenFound) ++kittens;
        inRound = playing;
        if (!playing) continue;
        checkRound(r);
        ++checked;
        if (std::memcmp(lastMessage, screenMessage[0], sizeof lastMessage) != 0) {
            std::memcpy(lastMessage, screenMessage[0], sizeof lastMessage);
            ++bumps;
        }
    }
    std::printf(
        "soak: %llu refreshes, %llu rounds, %llu kittens found, %llu message changes, "
        "%llu refreshes checked, %d faults\n",
        (unsigned long long)refreshes, (unsigned long long)rounds, (unsigned long long)kittens,
        (unsigned long long)bumps, (unsigned long long)checked, failures);
    return failures ? 1 : 0;
}
