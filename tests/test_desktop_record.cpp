// Recording a session's keys: the key script written reads back to the same key for every refresh,
// with the clock used, and adds a line only where the keys change.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "desktop/play.h"
#include "keyscript.h"

namespace {

// Keys held in runs: a few refreshes each of nothing, one key or two.
std::vector<uint32_t> keySequence(int length, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> keys;
    while (int(keys.size()) < length) {
        const uint32_t k = random() % 3 == 0 ? 0 : (1u << random() % 12) | (1u << random() % 12);
        keys.insert(keys.end(), 1 + random() % 9, k);
    }
    keys.resize(length);
    return keys;
}

TEST(DesktopRecord, RecordedSpansGiveBackEveryRefreshsKeys) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const auto keys = keySequence(500, seed);
        host::KeyScript script;
        size_t runs = 0;
        for (size_t r = 0; r < keys.size(); ++r) {
            script.record(r, keys[r]);
            if (keys[r] && (r == 0 || keys[r - 1] != keys[r])) ++runs;
        }
        EXPECT_EQ(script.spans.size(), runs) << "one span per run of the same keys";
        std::string error;
        const auto back = host::parseKeyScript(host::formatKeyScript(script), error);
        ASSERT_TRUE(back) << error;
        for (size_t r = 0; r < keys.size(); ++r) ASSERT_EQ(back->keysAt(r), keys[r]) << r;
    }
}

TEST(DesktopRecord, ASessionWritesAScriptOfItsKeysAndClock) {
    const std::string path = testing::TempDir() + "desktop-record.keys";
    const auto keys = keySequence(300, 7);
    desktop::Play play({21, 9, 45}, path, false);
    for (const uint32_t k : keys) play.step(k);
    EXPECT_EQ(play.refreshes(), keys.size());
    EXPECT_EQ(play.device().refreshes(), keys.size());
    play.notePicture("/somewhere/picture.png");
    std::string error;
    ASSERT_TRUE(play.finish(error)) << error;

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("# picture after refresh 299: /somewhere/picture.png"),
              std::string::npos)
        << text.str();
    const auto script = host::parseKeyScript(text.str(), error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(script->clock);
    EXPECT_EQ(script->clock->hours, 21);
    EXPECT_EQ(script->clock->minutes, 9);
    EXPECT_EQ(script->clock->seconds, 45);
    for (size_t r = 0; r < keys.size(); ++r) ASSERT_EQ(script->keysAt(r), keys[r]) << r;
    std::remove(path.c_str());
}

}  // namespace
