// What the window remembers: settings.conf read and written back, a bad file set aside as a
// whole, the file kept in the config folder and saved only when something changed; and the
// first window's layout chosen for the display when nothing is remembered; where it was left
// used only by a window that no other window of the game runs beside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "place_lock.h"
#include "scratch_dir.h"
#include "settings.h"

namespace {

using desktop::Layout;
using desktop::Settings;

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopSettings, ReadBackAsWritten) {
    const Settings cases[] = {
        {},  // nothing remembered but that the window was not on the full screen
        {Layout::Side, 16, desktop::Size{1056, 384}, desktop::Point{-1, 20}, false},
        {Layout::Lower, 0, std::nullopt, std::nullopt, true},
        {std::nullopt, 256, desktop::Size{8192, 1}, desktop::Point{-32767, 32767}, true},
    };
    for (const Settings& s : cases) {
        const std::string text = desktop::formatSettings(s);
        std::string error;
        const auto back = desktop::parseSettings(text, error);
        ASSERT_TRUE(back) << text << error;
        EXPECT_EQ(*back, s) << text;
    }
}

TEST(DesktopSettings, AFileWrittenByHandReads) {
    std::string error;
    const auto s = desktop::parseSettings(
        "\xEF\xBB\xBF# mine\n\n  layout=upper   # one screen\r\nfullscreen = yes\n", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->layout, Layout::Upper);
    EXPECT_TRUE(s->fullscreen);
    EXPECT_FALSE(s->gap || s->size || s->position);
}

TEST(DesktopSettings, AFaultyLineSetsTheWholeFileAside) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"layout = side\n\x01\x7f garbage \x9c\n", "line 2: wants NAME = VALUE, got '\\x01\\x7f"},
        {"layout = diagonal\n", "line 1: 'diagonal' is not a layout"},
        {"gap = 257\n", "line 1: '257' is not a gap"},
        {"gap = -1\n", "line 1: '-1' is not a gap"},
        {"size = 1024\n", "line 1: '1024' is not a size"},
        {"size = 0 384\n", "line 1: '0 384' is not a size"},
        {"size = 1024 384 1\n", "line 1: '1024 384 1' is not a size"},
        {"size = 8193 384\n", "line 1: '8193 384' is not a size"},
        {"position = 10 y\n", "line 1: '10 y' is not a position"},
        {"position = 40000 0\n", "line 1: '40000 0' is not a position"},
        {"fullscreen = maybe\n", "line 1: 'maybe' is not a fullscreen"},
        {"colour = red\n", "line 1: unknown setting 'colour'"},
        {"gap = 1\ngap = 2\n", "line 2: a second line for gap"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(desktop::parseSettings(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(DesktopSettings, TheFileIsSavedWhenSomethingChangedAndLoadedBack) {
    ScratchDir dir;
    const std::string path = dir / "config/plinthwaveorchid/settings.conf";
    desktop::SettingsFile file(path);
    EXPECT_EQ(file.load(), Settings{});  // none yet
    const Settings side{Layout::Side, 0, desktop::Size{1024, 384}, desktop::Point{0, 0}, false};
    file.save(side);  // the folders are made
    EXPECT_EQ(desktop::SettingsFile(path).load(), side);
    // The same settings again: the file is not written (a file put in its place stays).
    std::ofstream(path) << "gap = 3\n";
    file.save(side);
    EXPECT_EQ(slurp(path), "gap = 3\n");
    Settings full = side;
    full.fullscreen = true;
    file.save(full);
    EXPECT_EQ(desktop::SettingsFile(path).load(), full);
}

TEST(DesktopSettings, ABadFileGivesTheDefaultsAndOneLine) {
    ScratchDir dir;
    const std::string path = dir / "settings.conf";
    std::ofstream(path) << "layout = side\n\x01garbage\xff\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(desktop::SettingsFile(path).load(), Settings{});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "plinthwaveorchid: the settings file '" + path +
                        "': line 2: wants NAME = VALUE, got '\\x01garbage\xff'; using the default "
                        "settings\n");
    // Not a regular file: refused before anything is read.
    mkdir((dir / "folder").c_str(), 0755);
    testing::internal::CaptureStderr();
    EXPECT_EQ(desktop::SettingsFile(dir / "folder").load(), Settings{});
    const std::string folder = testing::internal::GetCapturedStderr();
    EXPECT_NE(folder.find("the settings file '" + dir / "folder" + "'"), std::string::npos)
        << folder;
    EXPECT_EQ(std::count(folder.begin(), folder.end(), '\n'), 1) << folder;
}

TEST(DesktopSettings, ASaveThatFailsIsReportedOnce) {
    ScratchDir dir;
    std::ofstream(dir / "file") << "not a folder\n";
    desktop::SettingsFile file(dir / "file/plinthwaveorchid/settings.conf");
    testing::internal::CaptureStderr();
    file.save({Layout::Side, 0, std::nullopt, std::nullopt, false});
    file.save({Layout::Upper, 0, std::nullopt, std::nullopt, false});
    file.save({Layout::Lower, 0, std::nullopt, std::nullopt, true});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "plinthwaveorchid: the settings cannot be saved: '" + dir / "file" +
                        "' is not a folder\n");
}

TEST(DesktopSettings, NoPathMeansNothingReadOrWritten) {
    desktop::SettingsFile none("");
    testing::internal::CaptureStderr();
    EXPECT_EQ(none.load(), Settings{});
    none.save({Layout::Side, 0, std::nullopt, std::nullopt, true});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DesktopSettings, OnlyOneWindowAtATimeTakesThePlaceLeft) {
    const ScratchDir config;
    const std::string path = config / "plinthwaveorchid/settings.lock";
    {
        const desktop::PlaceLock first(path);  // its folder made
        EXPECT_TRUE(first.held());
        const desktop::PlaceLock second(path);
        EXPECT_FALSE(second.held()) << "a second window while the first is open";
    }
    EXPECT_TRUE(desktop::PlaceLock(path).held()) << "the first closed";
    EXPECT_FALSE(desktop::PlaceLock("").held());
    // Not a regular file of its own: no lock, and nothing made or followed there.
    ASSERT_EQ(symlink(path.c_str(), (config / "link").c_str()), 0);
    EXPECT_FALSE(desktop::PlaceLock(config / "link").held());
    EXPECT_FALSE(desktop::PlaceLock(config / "plinthwaveorchid").held());
}

TEST(DesktopSettings, TheFileLiesNextToTheKeysFile) {
    const ScratchDir home;
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(desktop::settingsPath(), home / ".config/plinthwaveorchid/settings.conf");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(desktop::settingsPath(), "/cfg/plinthwaveorchid/settings.conf");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (home / "gone").c_str(), 1);
    EXPECT_EQ(desktop::settingsPath(), "");  // no folder to keep it in
}

TEST(DesktopFirstWindow, TheLayoutThatShowsTheScreensLargest) {
    const desktop::Frame none{}, openbox{1, 1, 20, 5};
    const struct {
        desktop::Rect area;  // the display's work area
        desktop::Frame frame;
        int gap;
        Layout want;
        int scale;  // that the window then gets
    } cases[] = {
        {{0, 0, 1024, 600}, none, 0, Layout::Side, 2},         // wide and low
        {{0, 0, 1024, 600}, openbox, 0, Layout::Side, 2},      // the side borders may go past
        {{0, 0, 1024, 576}, openbox, 0, Layout::Side, 2},      //
        {{0, 0, 1600, 1200}, openbox, 0, Layout::Stacked, 3},  // a tie: stacked
        {{0, 0, 1920, 1050}, openbox, 0, Layout::Side, 3},     // a panel below
        {{0, 0, 1920, 1200}, none, 0, Layout::Stacked, 3},     // 3 either way
        {{0, 0, 3840, 2160}, openbox, 0, Layout::Side, 7},
        {{0, 0, 1280, 1024}, openbox, 0, Layout::Stacked, 2},
        {{0, 0, 800, 480}, none, 0, Layout::Stacked, 1},  // the native size either way
        {{0, 0, 1366, 768}, openbox, 0, Layout::Side, 2},
        {{0, 0, 1366, 768}, openbox, 256, Layout::Stacked, 1},  // a wide gap: both 1
        {{0, 0, 1080, 1920}, openbox, 0, Layout::Stacked, 4},   // a screen turned upright
    };
    for (const auto& c : cases) {
        const Layout got = desktop::roomiestLayout(c.area, c.frame, c.gap);
        EXPECT_EQ(got, c.want) << c.area.w << "x" << c.area.h << " gap " << c.gap;
        const desktop::Size size = desktop::canvasSize({got, false, c.gap, 0});
        EXPECT_EQ(desktop::windowScale(size.w, size.h, c.area, c.frame), c.scale)
            << c.area.w << "x" << c.area.h;
    }
    // Chosen again once the manager tells its frame, a tie keeps the layout shown.
    EXPECT_EQ(desktop::roomiestLayout({0, 0, 1600, 1200}, openbox, 0, Layout::Side), Layout::Side);
    EXPECT_EQ(desktop::roomiestLayout({0, 0, 1024, 768}, openbox, 0, Layout::Stacked),
              Layout::Side);
}

// The first window's layout is chosen before the manager tells its frame, so with a typical
// one: on a screen 768 pixels high, stacked at 2 would fit only without any frame.
TEST(DesktopFirstWindow, IsLaidOutForATypicalFrame) {
    const struct {
        int w, h;
        Layout want;
        int scale;  // with openbox's frame
    } cases[] = {
        {1024, 768, Layout::Side, 2},    {1366, 768, Layout::Side, 2},
        {1024, 600, Layout::Side, 2},    {1280, 720, Layout::Side, 2},
        {1280, 800, Layout::Stacked, 2}, {1280, 1024, Layout::Stacked, 2},
        {1440, 900, Layout::Stacked, 2}, {1600, 1200, Layout::Stacked, 3},
        {1920, 1080, Layout::Side, 3},   {1920, 1200, Layout::Stacked, 3},
        {3840, 2160, Layout::Side, 7},
    };
    const desktop::Frame openbox{1, 1, 20, 5};
    for (const auto& c : cases) {
        const desktop::Rect area{0, 0, c.w, c.h};
        const Layout got = desktop::roomiestLayout(area, desktop::kTypicalFrame, 0);
        EXPECT_EQ(got, c.want) << c.w << "x" << c.h;
        const desktop::Size size = desktop::canvasSize({got, false, 0, 0});
        EXPECT_EQ(desktop::windowScale(size.w, size.h, area, openbox), c.scale)
            << c.w << "x" << c.h;
        // Openbox's own frame, once told, chooses the same.
        EXPECT_EQ(desktop::roomiestLayout(area, openbox, 0, got), got) << c.w << "x" << c.h;
    }
}

}  // namespace
