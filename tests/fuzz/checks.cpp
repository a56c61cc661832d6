/*
 * Each check feeds one arbitrary byte string to a parser or to the message line and returns the
 * first broken property as text, or an empty string when all of them hold. The parser checks share
 * a pattern: rejected input must come with a well-formed message, and for key scripts, key maps
 * and settings the accepted result is written out, parsed again and compared. The message check
 * instead inspects the global cell buffer after the call, and the folder check compares two parses
 * made with different home paths. The helpers in the middle split raw bytes into arguments and
 * judge messages.
 */
#include "checks.h"

#include <cstring>
#include <vector>

#include "device.h"
#include "headless_options.h"
#include "keymap.h"
#include "keyscript.h"
#include "options.h"
#include "pg.h"
#include "pictures_folder.h"
#include "robot.h"
#include "settings.h"
#include "text.h"

namespace fuzz {

std::string checkShowMessage(const uint8_t* data, size_t size) {
    // showMessage redraws the whole game screen before it touches the cells, so the device and the
    // page are set up first. Once per process is enough, as later inputs reuse them.
    static bool ready = false;
    if (!ready) {
        nds::Device::get().reset();
        pgInit();
        ready = true;
    }
    // The text is cut at its first NUL, so message.size() below equals the strlen that showMessage
    // takes.
    const std::string message(reinterpret_cast<const char*>(data),
                              strnlen(reinterpret_cast<const char*>(data), size));
    char* cells = &screenMessage[0][0];
    // Zeroing all 320 cells makes a stray non-zero write past cell 255 visible and leaves cell 256
    // as the terminator.
    std::memset(cells, 0, sizeof screenMessage);
    showMessage(message.c_str());
    for (size_t i = 256; i < sizeof screenMessage; ++i)
        if (cells[i] != 0) return "cell " + std::to_string(i) + " was written";
    if (std::strlen(cells) != 256) return "the printed string is not 256 characters";
    int breaks = 0;
    for (size_t i = 0; i < 256; ++i) {
        const char expected = i < message.size() ? message[i] : ' ';
        // Only a space inside the text may turn into a newline. A newline already in the message
        // equals the expected character, so it is accepted below without counting as a break.
        if (cells[i] == '\n' && expected == ' ' && i < message.size()) {
            ++breaks;
        } else if (cells[i] != expected) {
            return "cell " + std::to_string(i) + " does not hold the text";
        }
    }
    if (breaks > 4) return "more than four breaks";
    return "";
}

std::string checkKeyScript(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = host::parseKeyScript(text, error);
    if (!script) return error.rfind("line ", 0) == 0 ? "" : "an error that names no line";
    const auto again = host::parseKeyScript(host::formatKeyScript(*script), error);
    if (!again) return "the written form does not parse: " + error;
    // Equal sizes are established first, so the loop can index both lists with i.
    if (again->spans().size() != script->spans().size()) return "the round trip lost lines";
    for (size_t i = 0; i < script->spans().size(); ++i) {
        const auto &a = script->spans()[i], &b = again->spans()[i];
        if (a.first != b.first || a.last != b.last || a.keys != b.keys) return "a line changed";
    }
    if (script->clock.has_value() != again->clock.has_value()) return "the clock was lost";
    if (script->end != again->end) return "the end changed";
    return "";
}

namespace {

// Arguments separated by NUL bytes.
std::vector<std::string> splitArgs(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    // A last argument needs no closing NUL, and a closing NUL adds no empty one: "a", NUL, NUL,
    // "b" gives "a", "" and "b", while "a", NUL gives just "a".
    if (!current.empty()) args.push_back(current);
    return args;
}

// "" when `message` is fit to print: one line, no control bytes, something said.
std::string printable(const std::string& message) {
    if (message.empty()) return "an empty message";
    // Read as unsigned, bytes from 128 up are not negative and so pass the control-byte test.
    for (const unsigned char c : message)
        if (c < 32 || c == 127)
            return "a control byte in the message '" + host::shown(message) + "'";
    return "";
}

// "" when each fault of a file names its line and is fit to print.
std::string linedFaults(const std::vector<std::string>& faults) {
    for (const std::string& fault : faults) {
        if (fault.rfind("line ", 0) != 0)
            return "a fault that names no line: " + host::shown(fault);
        if (const std::string why = printable(fault); !why.empty()) return why;
    }
    return "";
}

}  // namespace

std::string checkHeadlessArgs(const uint8_t* data, size_t size) {
    std::string error;
    if (host::parseHeadlessOptions(splitArgs(data, size), error)) return "";
    return printable(error);
}

std::string checkDesktopArgs(const uint8_t* data, size_t size) {
    std::string error;
    if (desktop::parseOptions(splitArgs(data, size), error)) return "";
    return printable(error);
}

std::string checkKeyMap(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> faults;
    const desktop::KeyMap map = desktop::parseKeyMap(text, faults);
    if (const std::string why = linedFaults(faults); !why.empty()) return why;
    // Holds the button that each scancode presses, -1 for none. A key listed twice for the same
    // button passes.
    std::vector<int> pressing(SDL_NUM_SCANCODES, -1);
    for (int i = 0; i < desktop::kButtons; ++i)
        for (const SDL_Scancode code : map.keys[i]) {
            if (pressing[code] >= 0 && pressing[code] != i) return "a key presses two buttons";
            pressing[code] = i;
        }
    for (const SDL_Scancode kept :
         {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P, SDL_SCANCODE_F9, SDL_SCANCODE_F11, SDL_SCANCODE_F12})
        if (pressing[kept] >= 0) return "a window key presses a button";
    // The list is reused without being cleared here, so the first parse's faults must be examined
    // before this call.
    const desktop::KeyMap again = desktop::parseKeyMap(desktop::describeKeyMap(map), faults);
    if (!faults.empty()) return "the map's description is faulty: " + faults[0];
    for (int i = 0; i < desktop::kButtons; ++i)
        if (again.keys[i] != map.keys[i]) return "the description reads back as another map";
    return "";
}

std::string checkSettings(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> faults;
    const desktop::Settings settings = desktop::parseSettings(text, faults);
    if (const std::string why = linedFaults(faults); !why.empty()) return why;
    const std::string written = desktop::formatSettings(settings);
    if (!(desktop::parseSettings(written, faults) == settings))
        return "the file reads back changed";
    if (!faults.empty()) return "the written file is faulty: " + faults[0];
    return "";
}

std::string checkUserDirs(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The homes differ in length, so each is stripped by its own size: "/home/user/Pictures" and
    // "/srv/h/Pictures" both leave "/Pictures".
    const std::string home = "/home/user", other = "/srv/h";
    const auto folder = desktop::picturesFolderFromUserDirs(text, home);
    const auto elsewhere = desktop::picturesFolderFromUserDirs(text, other);
    if (folder.has_value() != elsewhere.has_value()) return "HOME decides whether a folder is set";
    if (!folder) return "";
    if (folder->empty() || (*folder)[0] != '/') return "a folder that is not an absolute path";
    // The added slashes let one search also find ".." as the last component, as in "/a/..", while
    // a name such as "a..b" passes.
    if (("/" + *folder + "/").find("/../") != std::string::npos) return "a folder with '..' in it";
    // Only a leading $HOME is replaced: the rest of the path is the same for any HOME.
    if (*folder != *elsewhere && (folder->rfind(home, 0) != 0 || elsewhere->rfind(other, 0) != 0 ||
                                  folder->substr(home.size()) != elsewhere->substr(other.size())))
        return "HOME changes more of the folder than its start";
    return "";
}

}  // namespace fuzz
