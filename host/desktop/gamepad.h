#pragma once
// Gamepads through SDL's game controller layer, plugged in and out while the game runs. The
// face buttons go by position, as on the DS: right A, bottom B, top X, left Y.
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
// layer starts, whatever it is (a pipe would block it for ever): called before that, this
// leaves the file to PadMappings.
void keepMappingsFileFromSdl();

// The mappings of a gamepad mappings file that SDL has not been handed yet. SDL takes a time
// that grows with the square of the mappings it holds to take each one, so a file of tens of
// thousands (4 MiB of them took 10 s) is handed over a part at a time: the mappings for the pads
// plugged in, then the file's first ones up to kMaxHanded, and each other one when its pad is
// plugged in.
class PadMappings {
public:
    static constexpr size_t kMaxHanded = 1000;

    // Reads the file at `path` (none when empty or null) as other outside files are read: only a
    // regular file (not a pipe, a device, /proc/self/fd/N of one: those are never waited on), of
    // at most 4 MiB. Keeps the lines for this system, the last one for each pad as SDL would.
    // Returns what is wrong with the file, or "".
    std::string read(const char* path);
    // Hands SDL the mappings for the pads plugged in now, then the file's others in its order,
    // kMaxHanded in all. Returns how many were handed.
    size_t handOut();
    // Hands SDL the mapping kept for the joystick at `deviceIndex`, if there is one.
    void handFor(int deviceIndex);
    // The mappings not handed yet.
    size_t waiting() const { return waiting_; }

private:
    // Hands at most `most` of the mappings kept for `pad` (see padOf), and returns how many.
    size_t hand(const std::string& pad, size_t most);

    std::vector<std::string> order_;  // the pads in the order the file first names them
    // The mappings not handed yet: by pad, then by GUID, one line each.
    std::map<std::string, std::map<std::string, std::string>> lines_;
    size_t waiting_ = 0;
};

// The mappings file SDL_GAMECONTROLLERCONFIG_FILE names, read (a fault said in one line on
// stderr) and handed out as far as it goes at once.
PadMappings mappingsFromEnvironment();

class Gamepads {
public:
    // `mappings`: those not handed to SDL yet, each handed when its pad comes.
    explicit Gamepads(PadMappings mappings = {}) : mappings_(std::move(mappings)) {}
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    // Opens and closes pads as they come and go (a joystick whose mapping was kept waiting is
    // handed it and opened as a pad). Returns what to tell the player of it:
    // "Gamepad connected: NAME", "Gamepad disconnected", or "".
    std::string handle(const SDL_Event& event);
    // The buttons held on all pads together.
    uint32_t mask() const;

private:
    // Opens the pad at `deviceIndex` as a game controller when SDL knows its mapping.
    std::string open(int deviceIndex);

    PadMappings mappings_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace desktop
