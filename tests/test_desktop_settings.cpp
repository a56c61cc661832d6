// What the window remembers: settings.conf read and written back, a bad line named and skipped,
// a file not read whole kept beside the new one, the file kept in the config folder and saved
// only when something changed; and the first window's layout chosen for the display when
// nothing is remembered; where it was left used only by a window that no other window of the
// game runs beside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "place_lock.h"
#include "scratch_dir.h"
#include "settings.h"

namespace {

using desktop::Layout;
using desktop::Settings;

// A file that cannot be opened gives an empty text, the same as an empty file.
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
        std::vector<std::string> faults;
        EXPECT_EQ(desktop::parseSettings(text, faults), s) << text;
        EXPECT_TRUE(faults.empty()) << text << faults[0];
    }
}

TEST(DesktopSettings, AFileWrittenByHandReads) {
    std::vector<std::string> faults;
    const Settings s = desktop::parseSettings(
        "\xEF\xBB\xBF# mine\n\n  layout=upper   # one screen\r\nfullscreen = yes\n", faults);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(s.layout, Layout::Upper);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.gap || s.size || s.position);
}

// Each faulty line is named and skipped; the lines around it still count.
TEST(DesktopSettings, AFaultyLineIsNamedAndSkipped) {
    const std::string kept = "layout = upper\nfullscreen = yes\n";  // after each case's line
    const struct {
        const char* line;
        const char* fault;
    } cases[] = {
        {"\x01\x7f garbage \x9c", "line 2: wants NAME = VALUE, got '\\x01\\x7f"},
        {"layout = diagonal", "line 3: a second line for layout"},  // the first one counts
        {"gap = 257", "line 2: '257' is not a gap"},
        {"gap = -1", "line 2: '-1' is not a gap"},
        {"size = 1024", "line 2: '1024' is not a size"},
        {"size = 0 384", "line 2: '0 384' is not a size"},
        {"size = 1024 384 1", "line 2: '1024 384 1' is not a size"},
        {"size = 8193 384", "line 2: '8193 384' is not a size"},
        {"position = 10 y", "line 2: '10 y' is not a position"},
        {"position = 40000 0", "line 2: '40000 0' is not a position"},
        {"fulscreen = no", "line 2: unknown setting 'fulscreen'"},
        {"colour = red", "line 2: unknown setting 'colour'"},
    };
    for (const auto& c : cases) {
        const bool second = std::string(c.line).rfind("layout", 0) == 0;
        const std::string text =
            second ? kept + c.line + "\n"
                   : "layout = upper\n" + std::string(c.line) + "\nfullscreen = yes\n";
        std::vector<std::string> faults;
        const Settings s = desktop::parseSettings(text, faults);
        EXPECT_EQ(s, (Settings{Layout::Upper, std::nullopt, std::nullopt, std::nullopt, true}))
            << text;
        ASSERT_EQ(faults.size(), 1u) << text;
        EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << text << " -> " << faults[0];
        EXPECT_EQ(faults[0].find('\n'), std::string::npos) << faults[0];
    }
    std::vector<std::string> faults;
    const Settings bad = desktop::parseSettings("layout = diagonal\nfullscreen = maybe\n", faults);
    EXPECT_EQ(bad, Settings{});
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0], "line 1: 'diagonal' is not a layout");
    EXPECT_EQ(faults[1], "line 2: 'maybe' is not a fullscreen");
}

TEST(DesktopSettings, TheFileIsSavedWhenSomethingChangedAndLoadedBack) {
    ScratchDir dir;
    const std::string path = dir / "config/plinthwaveorchid/settings.conf";
    desktop::SettingsFile file(path);
    EXPECT_EQ(file.load(), Settings{});  // none yet
    const Settings side{Layout::Side, 0, desktop::Size{1024, 384}, desktop::Point{0, 0}, false};
    file.save(side);  // the folders are made
    // A new object has no memory of what was saved, so this reads what is really on disk.
    EXPECT_EQ(desktop::SettingsFile(path).load(), side);
    // The same settings again: the file is not written (a file put in its place stays).
    std::ofstream(path) << "gap = 3\n";
    // The text planted above is what tells a skipped write from a repeated one: had the file been
    // written again, gap = 3 would be gone. The comparison is with the settings last saved, not
    // with what the file now holds.
    file.save(side);
    EXPECT_EQ(slurp(path), "gap = 3\n");
    Settings full = side;
    full.fullscreen = true;
    // One changed field is enough to write again, and the whole planted file is replaced.
    file.save(full);
    EXPECT_EQ(desktop::SettingsFile(path).load(), full);
}

// A hand edit with one typo keeps its other lines, and the file stays as it is until the window
// is changed; then the new file is written and the old one kept as settings.conf.bad, which the
// message names. A file too large to read is treated the same way.
TEST(DesktopSettings, AFileWithATypoKeepsItsGoodLines) {
    ScratchDir dir;
    const std::string path = dir / "settings.conf";
    const std::string typo = "layout = side\ngap = 4\nsize = 1100 450\nfulscreen = yes\n";
    std::ofstream(path) << typo;
    desktop::SettingsFile file(path);
    testing::internal::CaptureStderr();
    const Settings read = file.load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "plinthwaveorchid: the settings file '" + path +
                  "': line 4: unknown setting 'fulscreen'; the line is skipped\n");
    EXPECT_EQ(read, (Settings{Layout::Side, 4, desktop::Size{1100, 450}, std::nullopt, false}));
    // The window opens somewhere the file did not say, the window manager moves it, and the
    // player leaves it so: nothing is written.
    Settings opened = read;
    opened.position = desktop::Point{10, 20};
    file.opened(opened);
    Settings moved = opened;
    moved.position = desktop::Point{30, 40};
    testing::internal::CaptureStderr();
    file.save(moved);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(slurp(path), typo);
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
    // F9: the new settings are written, the old file kept beside.
    Settings changed = opened;
    changed.layout = Layout::Upper;
    testing::internal::CaptureStderr();
    file.save(changed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "plinthwaveorchid: the settings file '" + path +
                  "' was not read whole; the old one is kept as '" + path + ".bad'\n");
    EXPECT_EQ(slurp(path + ".bad"), typo);
    EXPECT_EQ(desktop::SettingsFile(path).load(), changed);
    changed.fullscreen = true;  // saved again: the kept file stays as it is
    file.save(changed);
    EXPECT_EQ(slurp(path + ".bad"), typo);
    EXPECT_EQ(desktop::SettingsFile(path).load(), changed);

    const std::string huge = std::string("layout = side\n") + std::string(4u << 20, '#');
    std::ofstream(path) << huge;
    desktop::SettingsFile large(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(large.load(), Settings{});
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("is larger than 4 MiB; using the default"),
        std::string::npos);
    large.opened(Settings{});
    large.save(Settings{});
    EXPECT_EQ(slurp(path), huge);
    testing::internal::CaptureStderr();
    large.save(changed);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(slurp(path + ".bad"), huge);
    EXPECT_EQ(desktop::SettingsFile(path).load(), changed);
}

// Only a regular file is set aside: something else at the .bad name keeps the old file where it
// is, and the save is refused with one line.
TEST(DesktopSettings, TheOldFileIsKeptOnlyOverARegularFile) {
    ScratchDir dir;
    const std::string path = dir / "settings.conf";
    std::ofstream(path) << "gap = x\n";
    mkdir((path + ".bad").c_str(), 0755);
    desktop::SettingsFile file(path);
    testing::internal::CaptureStderr();
    file.load();
    file.save({Layout::Side, 0, std::nullopt, std::nullopt, false});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the settings cannot be saved: cannot write '" + path + ".bad'"),
              std::string::npos)
        << said;
    EXPECT_EQ(slurp(path), "gap = x\n");
    EXPECT_TRUE(std::filesystem::is_directory(path + ".bad"));
}

TEST(DesktopSettings, AnUnreadableFileGivesTheDefaultsAndOneLine) {
    ScratchDir dir;
    // Not a regular file: refused before anything is read.
    mkdir((dir / "folder").c_str(), 0755);
    testing::internal::CaptureStderr();
    EXPECT_EQ(desktop::SettingsFile(dir / "folder").load(), Settings{});
    const std::string folder = testing::internal::GetCapturedStderr();
    EXPECT_NE(folder.find("the settings file '" + dir / "folder" +
                          "' is a directory; using the "
                          "default settings"),
              std::string::npos)
        << folder;
    EXPECT_EQ(std::count(folder.begin(), folder.end(), '\n'), 1) << folder;
}

// A regular file stands where a parent folder is needed, so no save can succeed. The three
// settings all differ, so the later saves are not skipped as unchanged; their silence comes from
// the failure having been reported already.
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
    // These settings differ from the defaults, so it is the empty path that keeps the save quiet,
    // not a lack of changes.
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
    // HOME must name an existing folder to count, hence the scratch one; XDG_CONFIG_HOME is unset
    // so that the tester's own value cannot win.
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(desktop::settingsPath(), home / ".config/plinthwaveorchid/settings.conf");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(desktop::settingsPath(), "/cfg/plinthwaveorchid/settings.conf");
    unsetenv("XDG_CONFIG_HOME");
    // This folder was never made, so HOME no longer counts and, with XDG_CONFIG_HOME unset too,
    // the path is empty.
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
