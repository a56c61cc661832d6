#pragma once
// Gamepads through SDL's game controller layer, plugged in and out while the game runs. The
// face buttons go by position, as on the DS: right A, bottom B, top X, left Y.
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <cstdint>
#include <map>
#include <string>

namespace desktop {

// What one pad shows: its buttons and axes as SDL reads them.
struct PadReading {
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    int16_t axes[SDL_CONTROLLER_AXIS_MAX] = {};
};

// The DS buttons a pad's reading presses: D-pad or left stick for the D-pad, face buttons by
// position, Start, Back for SELECT, shoulders or triggers for L and R.
uint32_t padMask(const PadReading& pad);

// SDL would read the file named by SDL_GAMECONTROLLERCONFIG_FILE itself when its game controller
// layer starts, whatever it is (a named pipe would block it for ever): called before that, this
// leaves the file to loadMappings.
void keepMappingsFileFromSdl();
// Reads the gamepad mappings file at `path` (none when empty or null) as other outside files are
// read, its type and size checked, and hands its text to SDL. Returns what is wrong with it, or
// "".
std::string loadMappings(const char* path);

class Gamepads {
public:
    // Loads the mappings file named by SDL_GAMECONTROLLERCONFIG_FILE, reporting a faulty one.
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    // Opens and closes pads as they come and go. Returns what to tell the player of it:
    // "Gamepad connected: NAME", "Gamepad disconnected", or "".
    std::string handle(const SDL_Event& event);
    // The buttons held on all pads together.
    uint32_t mask() const;

private:
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace desktop
