/*
 * Turns SDL's controller events and readings into the DS key mask. handle() keeps pads_, keyed by
 * SDL's instance ID, in step with what is plugged in; mask() then polls each open pad and joins
 * the results of padMask(), so several pads act as one. The constructor reads the extra mappings
 * once, and keepMappingsFileFromSdl() has to come before SDL's controller layer starts.
 */
#include "gamepad.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "input_file.h"
#include "nds.h"
#include "text.h"

namespace desktop {
namespace {

constexpr int16_t kStickThreshold = 16000;  // about half way over
constexpr int16_t kTriggerThreshold = 16000;
constexpr size_t kGuidDigits = 32;  // a mapping line starts with the pad's GUID in hexadecimal

}  // namespace

uint32_t padMask(const PadReading& pad) {
    struct Binding {
        SDL_GameControllerButton button;
        uint32_t key;
    };
    static constexpr Binding kBindings[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KEY_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KEY_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KEY_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KEY_RIGHT},
        // SDL names the face buttons by where they sit: A bottom, B right, X left, Y top.
        {SDL_CONTROLLER_BUTTON_B, KEY_A},
        {SDL_CONTROLLER_BUTTON_A, KEY_B},
        {SDL_CONTROLLER_BUTTON_Y, KEY_X},
        {SDL_CONTROLLER_BUTTON_X, KEY_Y},
        {SDL_CONTROLLER_BUTTON_START, KEY_START},
        {SDL_CONTROLLER_BUTTON_BACK, KEY_SELECT},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KEY_L},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KEY_R},
    };
    uint32_t mask = 0;
    for (const auto& b : kBindings)
        if (pad.buttons[b.button]) mask |= b.key;
    // SDL's vertical axis grows downwards, so a negative y is up. Each direction is tested on its
    // own: x = 20000 with y = -20000 gives KEY_RIGHT and KEY_UP together, a diagonal.
    const int16_t x = pad.axes[SDL_CONTROLLER_AXIS_LEFTX], y = pad.axes[SDL_CONTROLLER_AXIS_LEFTY];
    if (x <= -kStickThreshold) mask |= KEY_LEFT;
    if (x >= kStickThreshold) mask |= KEY_RIGHT;
    if (y <= -kStickThreshold) mask |= KEY_UP;
    if (y >= kStickThreshold) mask |= KEY_DOWN;
    // A trigger rests at 0 and only goes up, so one threshold is enough.
    if (pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] >= kTriggerThreshold) mask |= KEY_L;
    if (pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] >= kTriggerThreshold) mask |= KEY_R;
    return mask;
}

void keepMappingsFileFromSdl() {
    // Override priority makes this hint win over the environment variable of the same name. The
    // variable itself stays set, and the Gamepads constructor still finds it with getenv.
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
}

std::string loadMappings(const char* path) {
    if (!path || !*path) return "";
    const host::InputFile file = host::readInputFile(path, host::Pipes::IfDescriptor);
    if (!file.error.empty()) return "the gamepad mappings file " + file.error;
    // The stream reads file.text in place, so file must live until the mappings are added; the 1
    // passed below makes SDL close the stream. For an empty text SDL gives null here, which counts
    // as -1.
    SDL_RWops* memory = SDL_RWFromConstMem(file.text.data(), int(file.text.size()));
    // SDL counts only the mappings it did not know yet: none added is a fault only when no line
    // even starts like one.
    if ((memory ? SDL_GameControllerAddMappingsFromRW(memory, 1) : -1) > 0) return "";
    // A line counts as a mapping when its first character that is not a hexadecimal digit is a
    // comma at index 32, straight after a full GUID. The size test keeps that index inside the
    // line.
    std::istringstream lines(file.text);
    for (std::string line; std::getline(lines, line);) {
        line = host::trim(line);
        if (line.size() > kGuidDigits && line[kGuidDigits] == ',' &&
            line.find_first_not_of("0123456789abcdefABCDEF") == kGuidDigits)
            return "";
    }
    if (host::trim(file.text).empty()) return "";
    return "the gamepad mappings file '" + host::shown(path) +
           "' holds no mapping (lines of GUID,name,bindings)";
}

Gamepads::Gamepads() {
    const std::string fault = loadMappings(std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"));
    if (!fault.empty()) std::fprintf(stderr, "plinthwaveorchid: %s\n", fault.c_str());
}

Gamepads::~Gamepads() {
    // SDL's controller layer must still be running here, so a Gamepads has to go before SDL is
    // shut down.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

std::string Gamepads::handle(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // In an added event `which` is a device index, in a removed event an instance ID. That is
        // why the ID is asked for here before it can serve as the key in pads_.
        SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
        if (!pad) return "";
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
            SDL_GameControllerClose(pad);  // the same pad announced twice: keep one handle
            return "";
        }
        pads_[id] = pad;
        const char* name = SDL_GameControllerName(pad);
        return std::string("Gamepad connected: ") + (name ? name : "(no name)");
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto it = pads_.find(event.cdevice.which);
        if (it == pads_.end()) return "";
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        return "Gamepad disconnected";
    }
    return "";
}

uint32_t Gamepads::mask() const {
    uint32_t mask = 0;
    for (const auto& [id, pad] : pads_) {
        PadReading reading;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            reading.buttons[b] = SDL_GameControllerGetButton(pad, SDL_GameControllerButton(b));
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            reading.axes[a] = SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(a));
        mask |= padMask(reading);
    }
    return mask;
}

}  // namespace desktop
