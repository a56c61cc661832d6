// Recording a session's keys: the key script written reads back to the same key for every refresh,
// with the clock used, and adds a line only where the keys change; while the session goes on, the
// file on disk is at every refresh a whole recording of it up to a recent moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "canvas.h"
#include "keyscript.h"
#include "nds.h"
#include "picture.h"
#include "play.h"
#include "recording.h"
#include "scratch_dir.h"
#include "stop_signals.h"
#include "test_game_support.h"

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
        EXPECT_EQ(script.spans().size(), runs) << "one span per run of the same keys";
        std::string error;
        const auto back = host::parseKeyScript(host::formatKeyScript(script), error);
        ASSERT_TRUE(back) << error;
        for (size_t r = 0; r < keys.size(); ++r) ASSERT_EQ(back->keysAt(r), keys[r]) << r;
    }
}

// Overlapping lines hold the keys of all of them; the answer is the same whether refreshes are
// asked in order, as a replay does, or at random; so it is for lines one after the other with
// gaps between, as a recording holds them (answered from the lines themselves), and for lines
// out of order or touching.
TEST(DesktopRecord, KeysAtGivesTheKeysOfEveryLineCoveringARefresh) {
    enum Layout { Overlapping, InOrder, Shuffled };
    for (const Layout layout : {Overlapping, InOrder, Shuffled}) {
        SCOPED_TRACE(layout);
        std::mt19937 random(3);
        std::vector<host::KeySpan> lines;
        for (uint64_t at = 1 + random() % 5; lines.size() < 60;) {
            const uint64_t first = layout == Overlapping ? random() % 380 : at;
            const uint64_t last = first + random() % (layout == Overlapping ? 20 : 4);
            lines.push_back({first, last, 1u << random() % 12});
            at = last + 1 + random() % 3;  // in order: a gap of 0 to 2 refreshes
        }
        if (layout == Shuffled) std::shuffle(lines.begin(), lines.end(), random);
        host::KeyScript script;
        std::vector<uint32_t> expected(400);
        for (const host::KeySpan& line : lines) {
            script.add(line);
            for (uint64_t r = line.first; r <= line.last; ++r) expected[r] |= line.keys;
        }
        for (size_t r = 0; r < expected.size(); ++r) ASSERT_EQ(script.keysAt(r), expected[r]) << r;
        for (int i = 0; i < 1000; ++i) {
            const size_t r = random() % expected.size();
            ASSERT_EQ(script.keysAt(r), expected[r]) << r;
        }
        script.add({390, 399, KEY_START});
        EXPECT_EQ(script.keysAt(395) & KEY_START, uint32_t(KEY_START))
            << "a line added later counts";
        EXPECT_EQ(script.keysAt(0), expected[0]);
    }
}

TEST(DesktopRecord, ASessionWritesAScriptOfItsKeysAndClock) {
    const ScratchDir scratch;
    const std::string path = scratch / "session.keys";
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
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A picture's path is outside text: written into the recording, its control bytes are escaped,
// so a folder name with a newline cannot add key lines.
TEST(DesktopRecord, APicturesPathCannotAddLinesToTheRecording) {
    const ScratchDir scratch;
    const std::string path = scratch / "session.keys";
    {
        desktop::Play play({1, 2, 3}, path, false);
        for (int r = 0; r < 20; ++r) play.step(0);
        play.notePicture("/tmp/shots\n150-160 START\n/p.png");
        std::string error;
        ASSERT_TRUE(play.finish(error)) << error;
    }
    const std::string text = readFile(path);
    EXPECT_NE(text.find("/tmp/shots\\x0a150-160 START\\x0a/p.png"), std::string::npos) << text;
    std::string error;
    const auto script = host::parseKeyScript(text, error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->spans().empty()) << text;
}

// A recording replays to its end: the runner's --shot at the refresh of each picture taken
// while playing (as F12 takes it: the screens stacked) gives that picture, also after the last
// change of keys.
TEST(DesktopRecord, TheRunnerShowsEachPictureOfARecordedSessionAtItsRefresh) {
    const ScratchDir scratch;
    const std::string dir = scratch.path().string();
    std::filesystem::create_directories(dir + "/replayed");
    const std::string recording = dir + "/session.keys";
    const struct {
        const char* name;
        uint64_t after;  // the picture is taken after this refresh
    } pictures[] = {
        {"before the last change of keys", 100},
        {"after it", 150},
        {"after the session's last refresh", 199},
    };
    {
        // The session starts from the state at load, as the runner it is compared with does.
        gametest::resetToLoad({12, 34, 56});
        desktop::Play play({12, 34, 56}, recording, false);
        while (play.refreshes() < 200) {
            const uint64_t r = play.refreshes();
            play.step(r >= 40 && r <= 45 ? KEY_START : r >= 60 && r <= 120 ? KEY_RIGHT : 0u);
            for (const auto& p : pictures) {
                if (p.after != r) continue;
                const std::string path = dir + "/f12-" + std::to_string(r) + ".png";
                auto& device = play.device();
                std::string error;
                ASSERT_TRUE(host::writeCanvasPng(
                    path, host::compose({}, device.upper(), device.lower()), 1, error))
                    << error;
                play.notePicture(path);
            }
        }
        std::string error;
        ASSERT_TRUE(play.finish(error)) << error;
    }
    for (const auto& p : pictures) {
        const std::string n = std::to_string(p.after);
        const std::string command = std::string(HEADLESS_BINARY) + " --keys '" + recording +
                                    "' --shot " + n + " --out '" + dir + "/replayed' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << p.name;
        const std::string f12 = readFile(dir + "/f12-" + n + ".png");
        ASSERT_FALSE(f12.empty()) << p.name;
        EXPECT_EQ(readFile(dir + "/replayed/refresh-" + n + ".png"), f12) << p.name;
    }
}

// The recording at `path` is of a session one refresh long, with its end line, and the runner
// replays it.
void expectOneRefreshRecorded(const std::string& path, const ScratchDir& scratch) {
    const std::string text = readFile(path);
    std::string error;
    const auto script = host::parseKeyScript(text, error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(script->end) << "no end line: " << text;
    EXPECT_EQ(*script->end, 1u);
    const std::string command = std::string(HEADLESS_BINARY) + " --keys '" + path + "' --out '" +
                                scratch.path().string() + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << text;
}

// A stop signal that comes once it is caught but before the first refresh still ends the
// session with a whole recording: one refresh long, with its end line, which the runner
// replays. The session runs in a process of its own, which the signal then ends.
TEST(DesktopRecord, AStopBeforeTheFirstRefreshLeavesARecordingWithItsEnd) {
    const ScratchDir scratch;
    const std::string path = scratch / "stopped.keys";
    host::KeyScript replay;
    replay.clock = nds::ClockTime{12, 34, 56};
    replay.end = 100000;
    EXPECT_EXIT(
        {
            gametest::resetToLoad(*replay.clock);
            desktop::Play play(*replay.clock, path, false);
            host::catchStopSignals();
            std::raise(SIGTERM);
            std::string error;
            const auto none = [](const std::string&, const nds::Screen&, const nds::Screen&,
                                 std::string&) { return true; };
            if (play.playScript(replay, *replay.end, {}, "", none, error) && play.finish(error))
                host::endIfStopped();
            std::fprintf(stderr, "%s\n", error.c_str());
            std::_Exit(1);
        },
        testing::KilledBySignal(SIGTERM), "");
    expectOneRefreshRecorded(path, scratch);
}

// A window that ends before its first refresh (quit, closed or stopped by a signal as it opens)
// still leaves a whole recording: the session runs that refresh as it finishes.
TEST(DesktopRecord, ASessionEndedBeforeItsFirstRefreshLeavesARecordingWithItsEnd) {
    const ScratchDir scratch;
    const std::string path = scratch / "quit.keys";
    gametest::resetToLoad({12, 34, 56});
    desktop::Play play({12, 34, 56}, path, false);
    std::string error;
    ASSERT_TRUE(play.finish(error)) << error;
    expectOneRefreshRecorded(path, scratch);
}

// At every refresh the file is a recording that parses, ends with its end line and gives the
// session's keys up to that end; it is at most kSaveEvery refreshes behind, and a change of keys
// is in it kSaveAfterChange refreshes after it happened.
TEST(DesktopRecord, TheFileIsAtEveryRefreshAWholeRecordingCloseBehind) {
    const ScratchDir scratch;
    const std::string path = scratch / "session.keys";
    const auto keys = keySequence(2000, 3);
    desktop::Play play({7, 30, 0}, path, false);
    uint64_t lastChange = 0;
    for (size_t r = 0; r < keys.size(); ++r) {
        if (r > 0 && keys[r] != keys[r - 1]) lastChange = r;
        play.step(keys[r]);
        std::string error;
        ASSERT_TRUE(play.keepRecording(error)) << error;
        const std::string text = readFile(path);
        if (text.empty()) {
            ASSERT_LT(r, host::Recording::kSaveAfterChange) << "nothing on disk";
            continue;
        }
        const auto script = host::parseKeyScript(text, error);
        ASSERT_TRUE(script) << error;
        ASSERT_TRUE(script->end) << "after refresh " << r << ", no end line: " << text;
        const uint64_t length = *script->end;
        ASSERT_LE(length, r + 1);
        ASSERT_LE(r + 1 - length, host::Recording::kSaveEvery) << r;
        if (r >= lastChange + host::Recording::kSaveAfterChange) {
            ASSERT_GT(length, lastChange) << r;
        }
        for (uint64_t q = 0; q < length; ++q)
            ASSERT_EQ(script->keysAt(q), keys[q]) << r << " " << q;
    }
}

}  // namespace
