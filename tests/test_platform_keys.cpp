// Key sampling with repeat. The keys are held through the device, one refresh at a time, as the
// front ends do: the key input register and the companion's X and Y bits both follow them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "device.h"
#include "nds.h"
#include "test_game_support.h"

namespace {

struct Sample {
    u32 held, down, repeat;
};

// Holds keys[i] during refresh i and takes one key sample after it, as the game's frame does.
std::vector<Sample> sample(const std::vector<u32>& keys) {
    std::vector<Sample> out;
    for (u32 k : keys) {
        nds::Device::get().runFrame(k);
        scanKeys();
        const u32 held = keysHeld(), down = keysDown();
        out.push_back({held, down, keysDownRepeat()});
    }
    return out;
}

// keys[first..last] = k, the rest 0.
std::vector<u32> holding(u32 k, int first, int last, int length) {
    std::vector<u32> keys(length, 0);
    for (int i = first; i <= last; ++i) keys[i] |= k;
    return keys;
}

class Keys : public testing::Test {
protected:
    // No key held or newly pressed before the first sample, whatever ran before in this process.
    void SetUp() override {
        gametest::resetToLoad();
        keysSetRepeat(5, 5);
    }
};

TEST_F(Keys, HeldKeyRepeatsAfterFourThenEveryFiveSamples) {
    const auto samples = sample(holding(KEY_RIGHT, 3, 20, 25));
    for (int i = 0; i < 25; ++i) {
        const bool repeats = i == 3 || i == 7 || i == 12 || i == 17;
        EXPECT_EQ(samples[i].repeat, repeats ? u32(KEY_RIGHT) : 0u) << "sample " << i;
        EXPECT_EQ(samples[i].down, i == 3 ? u32(KEY_RIGHT) : 0u) << "sample " << i;
        EXPECT_EQ(samples[i].held, i >= 3 && i <= 20 ? u32(KEY_RIGHT) : 0u) << "sample " << i;
    }
}

TEST_F(Keys, PressAtTheFirstSampleCountsAsNew) {
    const auto samples = sample(holding(KEY_START, 0, 9, 10));
    EXPECT_EQ(samples[0].down, u32(KEY_START));
    EXPECT_EQ(samples[0].repeat, u32(KEY_START));
    EXPECT_EQ(samples[4].repeat, u32(KEY_START));
    EXPECT_EQ(samples[9].repeat, u32(KEY_START));
    for (int i : {1, 2, 3, 5, 8}) EXPECT_EQ(samples[i].repeat, 0u) << "sample " << i;
}

// A second key joining restarts the delay: the joining key alone fires at once, then both
// repeat together.
TEST_F(Keys, ChangeOfKeysRestartsTheDelayWithTheNewKeysOnly) {
    std::vector<u32> keys = holding(KEY_UP, 0, 19, 20);
    for (int i = 6; i < 20; ++i) keys[i] |= KEY_A;
    const auto samples = sample(keys);
    const std::vector<std::pair<int, u32>> fired = {
        {0, KEY_UP}, {4, KEY_UP}, {6, KEY_A}, {10, KEY_UP | KEY_A}, {15, KEY_UP | KEY_A}};
    for (int i = 0; i < 20; ++i) {
        u32 expected = 0;
        for (auto [at, k] : fired)
            if (at == i) expected = k;
        EXPECT_EQ(samples[i].repeat, expected) << "sample " << i;
    }
    EXPECT_EQ(samples[6].down, u32(KEY_A));
}

// Letting go of one of two keys is a change too: nothing is new, and the one still held
// repeats only after the full delay.
TEST_F(Keys, ReleaseRestartsTheDelay) {
    std::vector<u32> keys = holding(KEY_DOWN, 0, 14, 15);
    for (int i = 0; i < 2; ++i) keys[i] |= KEY_B;
    const auto samples = sample(keys);
    EXPECT_EQ(samples[0].repeat, u32(KEY_DOWN | KEY_B));
    EXPECT_EQ(samples[2].repeat, 0u);
    EXPECT_EQ(samples[2].down, 0u);
    EXPECT_EQ(samples[5].repeat, 0u);
    EXPECT_EQ(samples[6].repeat, u32(KEY_DOWN));
    EXPECT_EQ(samples[11].repeat, u32(KEY_DOWN));
}

TEST_F(Keys, RepeatSetIsEmptiedByReadingIt) {
    sample(holding(KEY_LEFT, 0, 0, 1));
    scanKeys();  // the same key still held: no change
    EXPECT_EQ(keysDownRepeat(), 0u);
}

TEST_F(Keys, SettingTheRepeatEmptiesTheRepeatSet) {
    nds::Device::get().runFrame(KEY_L);
    scanKeys();
    keysSetRepeat(5, 5);
    EXPECT_EQ(keysDownRepeat(), 0u);
}

// A key held from sample 0 on, with other delays and rates: the samples at which it fires. The
// counter fires when it comes down to 0; a delay or a rate of 0 puts it past that.
struct RepeatCase {
    const char* name;
    u8 delay, rate;
    std::vector<int> fires;  // of samples 0 to 19
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

const RepeatCase kRepeats[] = {
    {"delay5_rate5", 5, 5, {0, 4, 9, 14, 19}},
    {"delay1_rate1", 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {"delay2_rate3", 2, 3, {0, 1, 4, 7, 10, 13, 16, 19}},
    {"delay0_rate0", 0, 0, {0}},
    {"delay0_rate5", 0, 5, {0}},
    {"delay3_rate0", 3, 0, {0, 2}},
};

class Repeat : public Keys, public testing::WithParamInterface<RepeatCase> {};

TEST_P(Repeat, FiresWhenTheCounterComesDownToZero) {
    const RepeatCase& c = GetParam();
    keysSetRepeat(c.delay, c.rate);
    const auto samples = sample(holding(KEY_UP, 0, 19, 20));
    for (int i = 0; i < 20; ++i) {
        const bool fires = std::find(c.fires.begin(), c.fires.end(), i) != c.fires.end();
        EXPECT_EQ(samples[i].repeat, fires ? u32(KEY_UP) : 0u) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, Repeat, testing::ValuesIn(kRepeats));

struct KeyCase {
    const char* name;
    u32 key;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const KeyCase kKeys[] = {
    {"A", KEY_A},         {"B", KEY_B},       {"SELECT", KEY_SELECT}, {"START", KEY_START},
    {"RIGHT", KEY_RIGHT}, {"LEFT", KEY_LEFT}, {"UP", KEY_UP},         {"DOWN", KEY_DOWN},
    {"R", KEY_R},         {"L", KEY_L},       {"X", KEY_X},           {"Y", KEY_Y},
};

class EachKey : public Keys, public testing::WithParamInterface<KeyCase> {};

TEST_P(EachKey, IsSampledAloneAndNewlyPressed) {
    const u32 key = GetParam().key;
    const auto samples = sample({0, key, key, 0});
    EXPECT_EQ(samples[1].held, key);
    EXPECT_EQ(samples[1].down, key);
    EXPECT_EQ(samples[2].held, key);
    EXPECT_EQ(samples[2].down, 0u);
    EXPECT_EQ(samples[3].held, 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, EachKey, testing::ValuesIn(kKeys));

// X and Y come from the companion's buttons word, where 0 means pressed; the key input
// register has no bits for them.
struct ButtonsCase {
    u16 buttons;
    u32 held;
};

void PrintTo(const ButtonsCase& c, std::ostream* os) {
    *os << "buttons 0x" << std::hex << c.buttons;
}

const ButtonsCase kButtons[] = {
    {0x007F, 0}, {0x007E, KEY_X}, {0x007D, KEY_Y}, {0x007C, KEY_X | KEY_Y}, {0x0000, KEY_X | KEY_Y},
    {0xFFFF, 0}, {0xFFFE, KEY_X},
};

class Buttons : public Keys, public testing::WithParamInterface<ButtonsCase> {};

TEST_P(Buttons, GiveXAndY) {
    nds::Device::get().runFrame(KEY_A);
    getIPC()->buttons = GetParam().buttons;
    scanKeys();
    EXPECT_EQ(keysHeld(), GetParam().held | KEY_A);
}

INSTANTIATE_TEST_SUITE_P(Keys, Buttons, testing::ValuesIn(kButtons));

TEST_F(Keys, DevicePublishesXAndYAsClearBits) {
    nds::Device::get().runFrame(KEY_X | KEY_UP);
    EXPECT_EQ(getIPC()->buttons & 3, 2);
    EXPECT_EQ(REG_KEYINPUT & 0x3FF, 0x3FF & ~KEY_UP);
    nds::Device::get().runFrame(KEY_Y);
    EXPECT_EQ(getIPC()->buttons & 3, 1);
    EXPECT_EQ(REG_KEYINPUT & 0x3FF, 0x3FF);
}

}  // namespace
