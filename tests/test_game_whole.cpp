// A whole game from power-on, played by the key script tests/data/find-kitten.keys: the title
// page, START, a round in which the robot bumps into an item and then into the kitten, the
// found-kitten sequence and picture, START, and the next round placed at once.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ICON0_img_bin.h"
#include "ICON0_pal_bin.h"
#include "keyscript.h"
#include "messages.h"
#include "test_game_support.h"

namespace {

using gametest::padded;

const std::string kScript = std::string(TEST_DATA_DIR) + "/find-kitten.keys";
constexpr int kRefreshes = 360;
// The refreshes at which the script's comment takes pictures: the title page, the description,
// the walk, the still page over the picture, the second round.
constexpr int kShots[] = {30, 126, 170, 250, 340};

host::KeyScript loadScript() {
    std::string error;
    auto script = host::loadKeyScript(kScript, error);
    EXPECT_TRUE(script.has_value()) << error;
    return script.value_or(host::KeyScript{});
}

// Off: the white of a display in mode 0, before the program sets its display up.
enum class Stage { Off, Blank, Title, Playfield, Walk, Still, Unknown };

const char* name(Stage s) {
    static const char* names[] = {"off", "blank", "title", "playfield", "walk", "still", "unknown"};
    return names[int(s)];
}

Stage stageOf(const nds::Screen& upper) {
    if (gametest::rowText(upper, 1) == padded("     plinthwaveorchid")) return Stage::Title;
    if (gametest::headerText(upper) == padded("plinthwaveorchid for DS.")) return Stage::Playfield;
    if (gametest::rowText(upper, 2) == padded("    You found kitten!")) return Stage::Still;
    bool blank = true, off = true;
    for (int row = 0; row < 24; ++row) {
        blank &= gametest::rowBlank(upper, row);
        off &= gametest::rowBlank(upper, row, 0x7FFF);
    }
    if (blank) return Stage::Blank;
    if (off) return Stage::Off;
    if (gametest::rowText(upper, 14).find('#') != std::string::npos) return Stage::Walk;
    return Stage::Unknown;
}

bool lowerShowsThePicture(const nds::Screen& lower) {
    for (int i = 0; i < nds::kScreenWidth * nds::kScreenHeight; ++i) {
        const int p = ICON0_img_bin[i];
        if (lower[i] != ((ICON0_pal_bin[2 * p] | ICON0_pal_bin[2 * p + 1] << 8) & 0x7FFF))
            return false;
    }
    return true;
}

// The text of the lower screen's rows 1 to 9, read from its pixels, as one line.
std::string lowerMessageLine(const nds::Screen& lower) {
    std::string text;
    for (int row = 1; row <= 9; ++row) {
        std::string line = gametest::rowText(lower, row);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) continue;
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

TEST(GameWhole, FindKittenScriptPlaysEveryStage) {
    const host::KeyScript script = loadScript();
    ASSERT_TRUE(script.clock.has_value());
    auto& device = gametest::powerOnAtLoad(*script.clock);
    const uint32_t seed =
        (script.clock->hours << 16) | (script.clock->minutes << 8) | script.clock->seconds;
    gametest::Lcg rng(seed);
    const gametest::Layout first = gametest::replayPlacement(rng);
    const gametest::Layout second = gametest::replayPlacement(rng);

    std::vector<Stage> stages;
    int walkRefreshes = 0, round = 0;
    std::string description;
    bool descriptionSeen = false, startPressed = false;
    for (int r = 0; r < kRefreshes; ++r) {
        device.runFrame(script.keysAt(r));
        const nds::Screen& upper = device.upper();
        const Stage stage = stageOf(upper);
        ASSERT_NE(stage, Stage::Unknown) << "refresh " << r;
        const bool entered = stages.empty() || stages.back() != stage;
        if (entered) stages.push_back(stage);
        const nds::Screen& lower = device.lower();
        switch (stage) {
            case Stage::Title:
                if (entered) {
                    EXPECT_EQ(gametest::consoleRow(8), "Press the start button to start.");
                }
                break;
            case Stage::Playfield:
                if (entered) {
                    ++round;
                    SCOPED_TRACE(round);
                    // Placed from the clock, then from where the generator stood: no title
                    // page and no other draws in between.
                    gametest::expectGameHolds(round == 1 ? first : second);
                    gametest::expectPlayfieldShowsTheRecords(upper);
                    EXPECT_EQ(kittenFound, 0);
                    for (int row = 0; row < 24; ++row)
                        EXPECT_TRUE(gametest::rowBlank(lower, row)) << "lower row " << row;
                }
                if (round == 1 && !lowerMessageLine(lower).empty()) {
                    description = lowerMessageLine(lower);
                    descriptionSeen = true;
                }
                break;
            case Stage::Walk:
                ++walkRefreshes;
                break;
            case Stage::Still:
                // The picture until START is pressed; the still page stays until the next frame.
                startPressed |= (script.keysAt(r) & KEY_START) != 0;
                EXPECT_EQ(lowerShowsThePicture(lower), !startPressed) << "refresh " << r;
                break;
            default:
                break;
        }
    }
    const std::vector<Stage> expected = {Stage::Off,       Stage::Blank, Stage::Title,
                                         Stage::Playfield, Stage::Walk,  Stage::Still,
                                         Stage::Playfield};
    std::string seen;
    for (Stage s : stages) seen += std::string(name(s)) + " ";
    EXPECT_TRUE(stages == expected) << seen;
    EXPECT_EQ(walkRefreshes, 84);
    // The script bumps into item 1 on its way.
    ASSERT_TRUE(descriptionSeen);
    EXPECT_EQ(description, messages[first.items[1].message]);
    gametest::expectPlayfieldShowsTheRecords(device.upper());
}

// Reads a picture written by the runner back into its two screens.
bool readScreensPng(const std::string& path, nds::Screen& upper, nds::Screen& lower) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (image.width != 256 || image.height != 384 ||
        !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return false;
    for (int i = 0; i < 256 * 384; ++i) {
        const uint8_t* p = &rgb[3 * i];
        const uint16_t c = uint16_t(p[0] >> 3 | (p[1] >> 3) << 5 | (p[2] >> 3) << 10);
        (i < 256 * 192 ? upper[i] : lower[i - 256 * 192]) = c;
    }
    return true;
}

TEST(GameWhole, HeadlessRunnerLeavesAPictureOfEachStage) {
    char dir[] = "/tmp/find-kitten-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string command = std::string(HEADLESS_BINARY) + " --keys " + kScript + " --refreshes " +
                          std::to_string(kRefreshes) + " --out " + dir;
    for (int shot : kShots) command += " --shot " + std::to_string(shot);
    const int status = std::system((command + " > /dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << command;

    // The same script played here: each picture is what the screens showed at its refresh.
    const host::KeyScript script = loadScript();
    auto& device = gametest::powerOnAtLoad(*script.clock);
    const Stage expected[] = {Stage::Title, Stage::Playfield, Stage::Walk, Stage::Still,
                              Stage::Playfield};
    int r = 0, i = 0;
    for (int shot : kShots) {
        for (; r <= shot; ++r) device.runFrame(script.keysAt(r));
        const std::string path = std::string(dir) + "/refresh-" + std::to_string(shot) + ".png";
        nds::Screen upper, lower;
        ASSERT_TRUE(readScreensPng(path, upper, lower)) << path;
        EXPECT_EQ(upper, device.upper()) << path;
        EXPECT_EQ(lower, device.lower()) << path;
        EXPECT_EQ(stageOf(upper), expected[i]) << path;
        if (expected[i] == Stage::Still) {
            EXPECT_TRUE(lowerShowsThePicture(lower)) << path;
        }
        std::remove(path.c_str());
        ++i;
    }
    std::remove(dir);
}

}  // namespace
