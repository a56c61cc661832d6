// Where F12 pictures go: the pictures folder as user-dirs.dirs names it (only $HOME expanded),
// else ~/Pictures, with a folder of the game's own below it, made when missing; and pictures
// enlarged by whole scales.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "canvas.h"
#include "config_folder.h"
#include "overlay.h"
#include "picture.h"
#include "pictures_folder.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using desktop::picturesFolderFromUserDirs;

// Each row is a whole file text and the folder it must give, with nullopt where no line in it is
// usable. A dollar sign is expanded only as a leading $HOME; escaped, as in the row for escapes,
// it stays a literal character of the name. A .. is refused only as a whole path part, so ..P and
// x.. pass.
TEST(DesktopPictures, UserDirsLinesAreReadAsTheShellWould) {
    const std::string home = "/home/ann";
    const struct {
        const char* name;
        std::string text;
        std::optional<std::string> want;
    } cases[] = {
        {"home relative", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
        {"home itself", "XDG_PICTURES_DIR=\"$HOME\"", "/home/ann"},
        {"among others, with comments",
         "# written by a tool\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/P\"  "
         "\n"
         "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
         "/home/ann/P"},
        {"escapes", "XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" \\$HOME\"",
         "/home/ann/My \"best\" $HOME"},
        {"a hash inside the quotes", "XDG_PICTURES_DIR=\"$HOME/#1\"", "/home/ann/#1"},
        {"the last one counts", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"",
         "/home/ann/b"},
        {"a bad line does not undo a good one",
         "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=$HOME/b", "/home/ann/a"},
        {"not set", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"commented out", "# XDG_PICTURES_DIR=\"$HOME/P\"\n", std::nullopt},
        {"no quotes", "XDG_PICTURES_DIR=$HOME/P\n", std::nullopt},
        {"unterminated", "XDG_PICTURES_DIR=\"$HOME/P\n", std::nullopt},
        {"text after the quotes", "XDG_PICTURES_DIR=\"$HOME/P\" x\n", std::nullopt},
        {"another variable", "XDG_PICTURES_DIR=\"$XDG_DATA_HOME/P\"\n", std::nullopt},
        {"$HOME later on", "XDG_PICTURES_DIR=\"/x/$HOME\"\n", std::nullopt},
        {"$HOMEX is not $HOME", "XDG_PICTURES_DIR=\"$HOMEX/P\"\n", std::nullopt},
        {"a command", "XDG_PICTURES_DIR=\"$(rm -rf /)\"\n", std::nullopt},
        {"backquotes", "XDG_PICTURES_DIR=\"/`id`\"\n", std::nullopt},
        {"relative", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        {"spaces around =", "XDG_PICTURES_DIR = \"$HOME/P\"\n", std::nullopt},
        {"a longer name", "XDG_PICTURES_DIRS=\"$HOME/P\"\n", std::nullopt},
        {"out of HOME by ..", "XDG_PICTURES_DIR=\"$HOME/../../tmp/x\"\n", std::nullopt},
        {"a .. further on", "XDG_PICTURES_DIR=\"/srv/a/../b\"\n", std::nullopt},
        {"a .. at the end", "XDG_PICTURES_DIR=\"$HOME/..\"\n", std::nullopt},
        {"dots in a name", "XDG_PICTURES_DIR=\"$HOME/..P/x..\"\n", "/home/ann/..P/x.."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picturesFolderFromUserDirs(c.text, home), c.want) << c.name;
    // The line itself is a good one, so the refusal can come only from the empty home; otherwise
    // the result would be /P at the root of the disk.
    EXPECT_EQ(picturesFolderFromUserDirs("XDG_PICTURES_DIR=\"$HOME/P\"", ""), std::nullopt)
        << "no home to put in";
}

// The environment of one test, put back afterwards.
class PicturesFolder : public testing::Test {
protected:
    // The process number in the folder's name keeps test processes running side by side apart, and
    // leftovers under that name are cleared first. Both variables must be kept before they are
    // changed, or TearDown would put back the test's own values.
    void SetUp() override {
        root = fs::path(testing::TempDir()) / ("pictures-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home" / ".config");
        keep("HOME");
        keep("XDG_CONFIG_HOME");
        setenv("HOME", (root / "home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        // An empty optional means the variable was not set at all, which differs from set but
        // empty, so it is unset again rather than set to an empty text.
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        fs::remove_all(root);
    }
    void keep(const char* name) {
        const char* v = std::getenv(name);
        // The value is copied into a string at once, because a later setenv or unsetenv may
        // invalidate the pointer getenv gave.
        saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    void userDirs(const fs::path& config, const std::string& text) {
        fs::create_directories(config);
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the next call reads it.
        std::ofstream(config / "user-dirs.dirs") << text;
    }
    fs::path root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(PicturesFolder, FollowsUserDirsElsePictures) {
    const std::string home = (root / "home").string();
    EXPECT_EQ(desktop::defaultPicturesFolder(), home + "/Pictures/plinthwaveorchid");
    userDirs(root / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(desktop::defaultPicturesFolder(), home + "/Fotos/plinthwaveorchid");
    // XDG_CONFIG_HOME moves the file.
    setenv("XDG_CONFIG_HOME", (root / "cfg").c_str(), 1);
    // The folder cfg does not exist yet. The Fotos line in ~/.config must not be used in its
    // place, so the answer falls back to Pictures.
    EXPECT_EQ(desktop::defaultPicturesFolder(), home + "/Pictures/plinthwaveorchid");
    userDirs(root / "cfg", "XDG_PICTURES_DIR=\"/srv/x\"\n");
    EXPECT_EQ(desktop::defaultPicturesFolder(), "/srv/x/plinthwaveorchid");
    // A directory in place of the file is passed over.
    fs::remove(root / "cfg" / "user-dirs.dirs");
    // The file has to be removed first, since a directory cannot be made where a regular file
    // already has the name.
    fs::create_directory(root / "cfg" / "user-dirs.dirs");
    EXPECT_EQ(desktop::defaultPicturesFolder(), home + "/Pictures/plinthwaveorchid");
}

TEST_F(PicturesFolder, IsMadeWhenMissingAndANamedOneIsTakenAsItIs) {
    std::string error;
    const std::string folder = desktop::pictureFolder("", error);
    EXPECT_EQ(folder, (root / "home" / "Pictures" / "plinthwaveorchid").string()) << error;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(desktop::pictureFolder("", error), folder) << "a second time: " << error;
    // Nothing in the test makes this folder; a named one comes back unchanged, without the game's
    // own folder added below it.
    EXPECT_EQ(desktop::pictureFolder("/somewhere/else", error), "/somewhere/else");
    // A file in the way is reported.
    fs::remove_all(root / "home" / "Pictures");
    // Pictures is now a regular file, so no folder can be made below it. The tree had to be
    // removed first because the calls above made Pictures a folder.
    std::ofstream(root / "home" / "Pictures") << "x";
    // Emptied so that the text looked for below can come only from the next call.
    error.clear();
    EXPECT_EQ(desktop::pictureFolder("", error), "");
    EXPECT_NE(error.find("Pictures' is not a folder"), std::string::npos) << error;
    unsetenv("HOME");
    EXPECT_EQ(desktop::pictureFolder("", error), "");
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}

// The environment by the XDG rules: a relative XDG_CONFIG_HOME is ignored, and HOME counts only
// when it is an absolute path to an existing folder; no folder is made for one that does not.
TEST_F(PicturesFolder, TakesTheEnvironmentByTheXdgRules) {
    const std::string home = (root / "home").string();
    userDirs(root / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    fs::create_directories(root / "rel");
    userDirs(root / "rel", "XDG_PICTURES_DIR=\"/srv/rel\"\n");
    const fs::path before = fs::current_path();
    // From here the relative names rel and home lead to real folders under root. If a relative
    // XDG_CONFIG_HOME were followed, rel would give /srv/rel, so the answer Fotos shows that it
    // was ignored.
    fs::current_path(root);
    setenv("XDG_CONFIG_HOME", "rel", 1);
    EXPECT_EQ(desktop::defaultPicturesFolder(), home + "/Fotos/plinthwaveorchid");
    EXPECT_EQ(desktop::configFolder(), home + "/.config/plinthwaveorchid");
    unsetenv("XDG_CONFIG_HOME");
    struct Case {
        const char* home;
        const char* says;
    };
    // The first case names a folder that does exist from the current directory, so it can be
    // refused only for being relative. The empty text is set, not unset, and must still count as
    // no HOME.
    for (const Case& c :
         {Case{"home", "is not an absolute path"},
          Case{"/nonexistent/x", "is not an existing folder"}, Case{"", "HOME is not set"}}) {
        setenv("HOME", c.home, 1);
        std::string error;
        EXPECT_EQ(desktop::pictureFolder("", error), "") << c.home;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.home << ": " << error;
        EXPECT_EQ(desktop::configFolder(), "") << c.home;
    }
    // Done before TearDown removes root, which would otherwise delete the directory the process is
    // standing in.
    fs::current_path(before);
    // The refused HOME values must leave nothing behind, neither in the folder that the relative
    // name leads to nor at the missing absolute path.
    EXPECT_FALSE(fs::exists(root / "home" / "Pictures"));
    EXPECT_FALSE(fs::exists("/nonexistent"));
}

TEST(DesktopPictures, ScaledPicturesRepeatEachPixel) {
    // One red and one blue pixel side by side; at scale 3 they become a picture 6 wide and 3 high.
    desktop::Canvas canvas{2, 1, {0xFF0000, 0x0000FF}};
    const ScratchDir dir;
    const std::string path = dir / "scaled-picture.png";
    std::string error;
    ASSERT_TRUE(host::writeCanvasPng(path, canvas, 3, error)) << error;
    png_image image{};
    // libpng checks the version before it reads anything, so it must be set on the zeroed struct
    // first.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Beginning the read fills in the format of the file; setting it afterwards makes libpng
    // convert to three bytes a pixel. It must come before the buffer is sized, as PNG_IMAGE_SIZE
    // counts by this format: 6 * 3 * 3 = 54 bytes here.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // The size checks are fatal, because the loops below index the buffer as 6 by 3 and would run
    // past the end of a smaller one.
    ASSERT_EQ(image.width, 6u);
    ASSERT_EQ(image.height, 3u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            // Rows are packed without padding, as the row stride of 0 above asks. The last pixel,
            // x 5 and y 2, is number 17 and starts at byte 51 of 54.
            const uint8_t* p = &rgb[size_t(y * 6 + x) * 3];
            // Columns 0 to 2 repeat the red pixel and columns 3 to 5 the blue one, the same in all
            // three rows.
            EXPECT_EQ(p[0], x < 3 ? 0xFF : 0) << x << "," << y;
            EXPECT_EQ(p[2], x < 3 ? 0 : 0xFF) << x << "," << y;
        }
    fs::remove(path);
}

// The paused picture: darkened, with the word in white on a black box that hides what lies
// beneath, whatever its colour.
TEST(DesktopPictures, PausedShowsTheWordOnABox) {
    // White all over is the hardest case: any of it left undarkened would look like the ink of the
    // word.
    desktop::Canvas canvas{256, 384, std::vector<uint32_t>(256 * 384, 0xFFFFFF)};
    desktop::drawPaused(canvas);
    auto at = [&](int x, int y) { return canvas.pixels[size_t(y) * 256 + x]; };
    // Each channel drops to a quarter: 255 / 4 is 63, or 0x3F.
    EXPECT_EQ(at(10, 10), 0x3F3F3Fu) << "darkened";
    int ink = 0, box = 0, other = 0;
    // The 96 by 32 pixels around the middle of the canvas, at 128, 192. Pure white counts as ink
    // and pure black as box; a darkened pixel of the picture is neither.
    for (int y = 176; y < 208; ++y)
        for (int x = 80; x < 176; ++x) {
            const uint32_t p = at(x, y);
            (p == 0xFFFFFF ? ink : p == 0 ? box : other) += 1;
        }
    EXPECT_GT(ink, 100);
    EXPECT_GT(box, ink);
    // Around the word, inside the box, nothing of the picture shows.
    for (int x = 90; x < 166; ++x) EXPECT_EQ(at(x, 184), 0u) << x;
}

}  // namespace
