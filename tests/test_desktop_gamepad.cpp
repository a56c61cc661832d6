// Gamepad readings to DS buttons: the face buttons go by position, the left stick and the D-pad
// both steer, the triggers are shoulders too.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// The mappings file is read by the program, as the keys file is: what is not a regular file (a
// pipe, also behind /proc/self/fd/N, a device), or is too large, is refused at once in its own
// words without a byte read, and a file of no usable mapping is said to be one.
TEST(DesktopGamepad, TheMappingsFileIsReadAsOtherOutsideFiles) {
    const ScratchDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(mknod((dir / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    std::ofstream(dir / "garbage") << "this is no mapping\nnor this\n";
    std::ofstream(dir / "empty") << "";
    std::ofstream(dir / "huge") << std::string((4u << 20) + 1, '#');
    // A pipe that holds a whole mapping and has ended: read, it would be taken.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string line = "03000000111100002222000033330000,Piped pad,a:b0,\n";
    ASSERT_EQ(write(ends[1], line.data(), line.size()), ssize_t(line.size()));
    close(ends[1]);
    const std::string piped = "/proc/self/fd/" + std::to_string(ends[0]);
    const struct {
        std::string path, says;
    } cases[] = {
        {dir / "fifo", "is not a regular file"},
        {piped, "is not a regular file"},
        {dir / "null", "is not a regular file"},
        {dir.path().string(), "is a directory"},
        {dir / "huge", "is larger than 4 MiB"},
        {dir / "missing", "cannot be read: No such file"},
        {dir / "garbage", "holds no mapping (lines of GUID"},
        {dir / "empty", ""},
    };
    for (const auto& c : cases) {
        desktop::PadMappings mappings;
        const std::string fault = mappings.read(c.path.c_str());
        if (c.says.empty()) {
            EXPECT_EQ(fault, "") << c.path;
        } else {
            EXPECT_NE(fault.find(c.says), std::string::npos) << c.path << ": " << fault;
            EXPECT_EQ(fault.rfind("the gamepad mappings file '", 0), 0u) << fault;
            EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
        }
        EXPECT_EQ(mappings.waiting(), 0u) << c.path;
    }
    close(ends[0]);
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
    desktop::PadMappings mappings;
    EXPECT_EQ(mappings.read((dir / "mappings").c_str()), "");
    EXPECT_EQ(mappings.handOut(), 1u);
    char* mapping = SDL_GameControllerMappingForGUID(id);
    EXPECT_NE(mapping, nullptr);
    SDL_free(mapping);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
}

// A line for each of 36,888 pads (4 MiB): SDL is handed no more than PadMappings::kMaxHanded at
// once, which it takes in a few milliseconds (all of them took it 10 s, the window unanswered);
// a pad plugged in before gets its own mapping among them, and one plugged in later its own as
// it comes, whatever its place in the file.
TEST(DesktopGamepad, AHugeMappingsFileIsHandedOverAsThePadsCome) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // Two virtual pads, SDL's way to plug one in; without a mapping neither is a game controller.
    auto plugIn = [](const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 2;
        desc.nbuttons = 4;
        desc.name = name;
        return SDL_JoystickAttachVirtualEx(&desc);
    };
    // As a mappings file names the pad: without the checksum of its name that SDL puts in its
    // GUID (bytes 2 and 3).
    auto guidAt = [](int index) {
        char text[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), text, sizeof text);
        return std::string(text).replace(4, 4, "0000");
    };
    const int early = plugIn("Early pad");
    ASSERT_GE(early, 0) << SDL_GetError();
    const std::string earlyGuid = guidAt(early);
    const int probe = plugIn("Late pad");  // only to learn its GUID: it comes again below
    const std::string lateGuid = guidAt(probe);
    SDL_JoystickDetachVirtual(probe);
    ASSERT_NE(earlyGuid, lateGuid);
    ASSERT_FALSE(SDL_IsGameController(early));

    const ScratchDir dir;
    std::ofstream file(dir / "mappings");
    constexpr int kLines = 36888;
    char guid[33];
    for (int i = 0; i < kLines; ++i) {
        std::snprintf(guid, sizeof guid, "05000000%08x00000000%08x", i, i);
        std::string g = guid;
        if (i == kLines - 2) g = earlyGuid;
        if (i == kLines - 1) g = lateGuid;
        file << g << ",Pad " << i << ",a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
    }
    file.close();
    ASSERT_LE(std::filesystem::file_size(dir / "mappings"), 4u << 20);

    desktop::PadMappings mappings;
    ASSERT_EQ(mappings.read((dir / "mappings").c_str()), "");
    const int before = SDL_GameControllerNumMappings();
    EXPECT_EQ(mappings.handOut(), desktop::PadMappings::kMaxHanded);
    EXPECT_EQ(SDL_GameControllerNumMappings() - before, int(desktop::PadMappings::kMaxHanded));
    EXPECT_EQ(mappings.waiting(), kLines - desktop::PadMappings::kMaxHanded);
    EXPECT_TRUE(SDL_IsGameController(early)) << "the pad plugged in has no mapping";

    desktop::Gamepads pads(std::move(mappings));
    const int late = plugIn("Late pad");
    ASSERT_GE(late, 0) << SDL_GetError();
    EXPECT_FALSE(SDL_IsGameController(late));
    SDL_Event event{};
    event.type = SDL_JOYDEVICEADDED;
    event.jdevice.which = late;
    EXPECT_EQ(pads.handle(event), "Gamepad connected: Pad 36887");
    EXPECT_TRUE(SDL_IsGameController(late));
    SDL_JoystickDetachVirtual(late);
    SDL_JoystickDetachVirtual(early);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
