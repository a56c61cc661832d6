// Gamepad readings to DS buttons: the face buttons go by position, the left stick and the D-pad
// both steer, the triggers are shoulders too.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "gamepad.h"
#include "nds.h"
#include "scratch_dir.h"

namespace {

using desktop::PadReading;

TEST(DesktopGamepad, ButtonsByPosition) {
    const struct {
        SDL_GameControllerButton button;
        uint32_t key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_B, KEY_A},  // right
        {SDL_CONTROLLER_BUTTON_A, KEY_B},  // bottom
        {SDL_CONTROLLER_BUTTON_Y, KEY_X},  // top
        {SDL_CONTROLLER_BUTTON_X, KEY_Y},  // left
        {SDL_CONTROLLER_BUTTON_START, KEY_START},
        {SDL_CONTROLLER_BUTTON_BACK, KEY_SELECT},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KEY_L},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KEY_R},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KEY_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KEY_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KEY_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KEY_RIGHT},
    };
    for (const auto& c : cases) {
        PadReading pad;
        pad.buttons[c.button] = true;
        EXPECT_EQ(desktop::padMask(pad), c.key) << SDL_GameControllerGetStringForButton(c.button);
    }
    EXPECT_EQ(desktop::padMask(PadReading{}), 0u);
}

TEST(DesktopGamepad, LeftStickPastHalfWaySteers) {
    const struct {
        int16_t x, y;
        uint32_t keys;
    } cases[] = {
        {-32768, 0, KEY_LEFT},
        {32767, 0, KEY_RIGHT},
        {0, -32768, KEY_UP},
        {0, 32767, KEY_DOWN},
        {30000, 30000, KEY_RIGHT | KEY_DOWN},
        {8000, -8000, 0},
        {-8000, 8000, 0},  // resting slack
    };
    for (const auto& c : cases) {
        PadReading pad;
        pad.axes[SDL_CONTROLLER_AXIS_LEFTX] = c.x;
        pad.axes[SDL_CONTROLLER_AXIS_LEFTY] = c.y;
        EXPECT_EQ(desktop::padMask(pad), c.keys) << c.x << "," << c.y;
    }
}

TEST(DesktopGamepad, TriggersAreShoulders) {
    PadReading pad;
    pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 32767;
    EXPECT_EQ(desktop::padMask(pad), uint32_t(KEY_L));
    pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 32767;
    EXPECT_EQ(desktop::padMask(pad), uint32_t(KEY_L | KEY_R));
}

// The mappings file is read by the program, as a key script is: what is not a regular file, or
// is too large, is refused at once in its own words (a named pipe does not block, a folder is not
// handed to SDL), and a file of no usable mapping is said to be one.
TEST(DesktopGamepad, TheMappingsFileIsReadAsOtherOutsideFiles) {
    const ScratchDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::ofstream(dir / "garbage") << "this is no mapping\nnor this\n";
    std::ofstream(dir / "empty") << "";
    std::ofstream(dir / "huge") << std::string((4u << 20) + 1, '#');
    const struct {
        std::string path, says;
    } cases[] = {
        {dir / "fifo", "is a named pipe"},
        {dir.path().string(), "is a directory"},
        {"/dev/zero", "is not a regular file"},
        {dir / "huge", "is larger than 4 MiB"},
        {dir / "missing", "cannot be read: No such file"},
        {dir / "garbage", "holds no mapping (lines of GUID"},
        {dir / "empty", ""},
    };
    for (const auto& c : cases) {
        const std::string fault = desktop::loadMappings(c.path.c_str());
        if (c.says.empty()) {
            EXPECT_EQ(fault, "") << c.path;
        } else {
            EXPECT_NE(fault.find(c.says), std::string::npos) << c.path << ": " << fault;
            EXPECT_NE(fault.find("gamepad mappings file"), std::string::npos) << fault;
        }
    }
}

// SDL is kept from reading the file by itself when its game controller layer starts; the
// program's own reading hands the mappings to it.
TEST(DesktopGamepad, TheMappingsReachSdlFromTheProgramOnly) {
    const ScratchDir dir;
    const char* guid = "0300000011110000222200003333000";
    const std::string line = std::string(guid) + "0,Scratch pad,a:b0,b:b1,platform:Linux,\n";
    std::ofstream(dir / "mappings") << line;
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", (dir / "mappings").c_str(), 1);
    desktop::keepMappingsFileFromSdl();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const SDL_JoystickGUID id = SDL_JoystickGetGUIDFromString((std::string(guid) + "0").c_str());
    EXPECT_EQ(SDL_GameControllerMappingForGUID(id), nullptr) << "SDL read the file itself";
    EXPECT_EQ(desktop::loadMappings((dir / "mappings").c_str()), "");
    char* mapping = SDL_GameControllerMappingForGUID(id);
    EXPECT_NE(mapping, nullptr);
    SDL_free(mapping);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
}

}  // namespace
