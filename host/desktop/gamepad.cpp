#include "gamepad.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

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

namespace {

// The GUID a mapping line starts with, in lower case as SDL writes GUIDs, or "" when the line
// is no mapping.
std::string guidOf(const std::string& line) {
    if (line.size() <= kGuidDigits || line[kGuidDigits] != ',') return "";
    std::string guid = line.substr(0, kGuidDigits);
    if (guid.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return "";
    for (char& c : guid) c = char(std::tolower(static_cast<unsigned char>(c)));
    return guid;
}

// Whether SDL takes the line on this system: one that names a platform (followed by a comma)
// must name this one, in any letter case.
bool forThisSystem(const std::string& line) {
    static constexpr std::string_view kField = "platform:";
    const size_t at = line.find(kField);
    if (at == std::string::npos) return true;
    const size_t from = at + kField.size(), to = line.find(',', from);
    return to != std::string::npos &&
           SDL_strcasecmp(line.substr(from, to - from).c_str(), SDL_GetPlatform()) == 0;
}

// The pad a GUID names, whatever its checksum (bytes 2 and 3) and version (bytes 12 and 13):
// SDL matches a pad with a mapping regardless of those too.
std::string padOf(std::string guid) {
    for (const size_t digit : {4u, 5u, 6u, 7u, 24u, 25u, 26u, 27u}) guid[digit] = '0';
    return guid;
}

std::string padAt(int deviceIndex) {
    char guid[kGuidDigits + 1] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    return padOf(guid);
}

}  // namespace

std::string PadMappings::read(const char* path) {
    if (!path || !*path) return "";
    const host::InputFile file = host::readInputFile(path, host::Pipes::Refused);
    if (!file.error.empty()) return "the gamepad mappings file " + file.error;
    std::istringstream lines(file.text);
    bool mapping = false;  // a line that starts like one, for this system or another
    for (std::string line; std::getline(lines, line);) {
        line = host::trim(line);
        const std::string guid = guidOf(line);
        mapping = mapping || !guid.empty();
        if (guid.empty() || !forThisSystem(line)) continue;
        const std::string pad = padOf(guid);
        auto& kept = lines_[pad];
        if (kept.empty()) order_.push_back(pad);
        waiting_ += kept.insert_or_assign(guid, line).second;
    }
    if (mapping || host::trim(file.text).empty()) return "";
    return "the gamepad mappings file '" + host::shown(path) +
           "' holds no mapping (lines of GUID,name,bindings)";
}

size_t PadMappings::hand(const std::string& pad, size_t most) {
    const auto it = lines_.find(pad);
    if (it == lines_.end()) return 0;
    size_t handed = 0;
    auto& mappings = it->second;
    for (auto m = mappings.begin(); m != mappings.end() && handed < most; ++handed) {
        SDL_GameControllerAddMapping(m->second.c_str());  // SDL skips a line it cannot read
        m = mappings.erase(m);
    }
    waiting_ -= handed;
    if (mappings.empty()) lines_.erase(it);
    return handed;
}

size_t PadMappings::handOut() {
    size_t handed = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) handed += hand(padAt(i), kMaxHanded - handed);
    for (size_t i = 0; i < order_.size() && handed < kMaxHanded; ++i)
        handed += hand(order_[i], kMaxHanded - handed);
    return handed;
}

void PadMappings::handFor(int deviceIndex) { hand(padAt(deviceIndex), kMaxHanded); }

PadMappings mappingsFromEnvironment() {
    PadMappings mappings;
    const std::string fault = mappings.read(std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"));
    if (!fault.empty()) std::fprintf(stderr, "plinthwaveorchid: %s\n", fault.c_str());
    mappings.handOut();
    return mappings;
}

Gamepads::~Gamepads() {
    // SDL's controller layer must still be running here, so a Gamepads has to go before SDL is
    // shut down.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

std::string Gamepads::open(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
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

std::string Gamepads::handle(const SDL_Event& event) {
    if (event.type == SDL_JOYDEVICEADDED) {
        // SDL tells of a game controller only when it knows the mapping as the pad comes.
        mappings_.handFor(event.jdevice.which);
        return SDL_IsGameController(event.jdevice.which) ? open(event.jdevice.which) : "";
    }
    if (event.type == SDL_CONTROLLERDEVICEADDED) return open(event.cdevice.which);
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
