// The random generator and its seeding from the clock bytes the companion publishes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "device.h"
#include "robot.h"

namespace {

// The 64-bit linear congruential generator, written out here on its own.
struct Reference {
    uint64_t state;
    int next() {
        state = state * 0x5851F42D4C957F2DULL + 1;
        return int((state >> 32) & 0x7FFFFFFF);
    }
};

constexpr int kDraws = 8;

void expectSequenceOf(uint64_t seed) {
    Reference reference{seed};
    for (int i = 0; i < kDraws; ++i) EXPECT_EQ(rand(), reference.next()) << "draw " << i;
}

TEST(Random, SeedZeroGivesTheKnownFirstOutputs) {
    srand(0);
    EXPECT_EQ(rand(), 0);
    EXPECT_EQ(rand(), 0x5851F42D);
    EXPECT_EQ(rand(), 0x40B18CCF);
    EXPECT_EQ(rand(), 0x4BB5F646);
}

class RandomSeed : public testing::TestWithParam<unsigned> {};

TEST_P(RandomSeed, FollowsTheGeneratorAndStaysInRange) {
    srand(GetParam());
    Reference reference{GetParam()};
    for (int i = 0; i < 1000; ++i) {
        const int r = rand();
        ASSERT_EQ(r, reference.next()) << "draw " << i;
        ASSERT_GE(r, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Random, RandomSeed,
                         testing::Values(0u, 1u, 0x123456u, 0x173B3Bu, 0xFFFFFFFFu));

TEST(Random, ReseedingRestartsTheSequence) {
    srand(0x0C2238);
    const int first = rand(), second = rand();
    srand(0x0C2238);
    EXPECT_EQ(rand(), first);
    EXPECT_EQ(rand(), second);
}

// ---- gameInit's seed: hours << 16 | minutes << 8 | seconds, from the bytes as they stand ----

struct ClockCase {
    const char* name;
    u8 hours, minutes, seconds;
    uint64_t seed;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

const ClockCase kClocks[] = {
    {"Midnight", 0, 0, 0, 0},
    {"Morning", 12, 34, 56, 0x0C2238},
    {"LastSecond", 23, 59, 59, 0x173B3B},
    {"RawBytesNotDecoded", 0x23, 0x59, 0x59, 0x235959},
    {"EveryBitOfEachByte", 0xFF, 0x80, 0x01, 0xFF8001},
};

class GameInitSeed : public testing::TestWithParam<ClockCase> {};

TEST_P(GameInitSeed, ComesFromTheThreeClockBytes) {
    nds::Device::get().reset();
    const ClockCase& c = GetParam();
    auto& rtc = getIPC()->time.rtc;
    rtc.hours = c.hours;
    rtc.minutes = c.minutes;
    rtc.seconds = c.seconds;
    srand(0xDEAD);  // whatever came before is replaced
    gameInit();
    expectSequenceOf(c.seed);
}

INSTANTIATE_TEST_SUITE_P(GameInit, GameInitSeed, testing::ValuesIn(kClocks));

// The date bytes around the time take no part.
TEST(GameInit, SeedIgnoresTheDate) {
    nds::Device::get().reset({1, 2, 3});
    auto& rtc = getIPC()->time.rtc;
    rtc.command = 0xFF;
    rtc.year = 0x99;
    rtc.month = 0x12;
    rtc.day = 0x31;
    rtc.weekday = 6;
    gameInit();
    expectSequenceOf(0x010203);
}

// The device publishes the power-on time in those bytes.
TEST(GameInit, SeedFollowsTheDeviceClock) {
    nds::Device::get().reset({7, 8, 9});
    gameInit();
    expectSequenceOf(0x070809);
}

}  // namespace
