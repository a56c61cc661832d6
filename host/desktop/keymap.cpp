/*
 * Turns the text of keys.conf into a table of keys per button, and reads the held buttons out of a
 * keyboard state with it. loadKeyMap reads the file or falls back to the defaults; parseKeyMap
 * goes over the text twice, first to learn which buttons have a line, then to check each line and
 * apply it over the defaults. A last step gives buttons whose line was refused what is left of
 * their defaults. Index i of the table is bit i of a mask throughout.
 */
#include "keymap.h"

#include <SDL_keyboard.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

#include "config_folder.h"
#include "input_file.h"
#include "keyscript.h"
#include "nds.h"
#include "text.h"

namespace desktop {
namespace {

constexpr int kLongestName = 3;  // words in the longest key name taken apart by spaces

// Wants a mask with a bit set, as the loop has no other end; of several bits the lowest counts, so
// 8 gives 3.
int buttonIndex(uint32_t bit) {
    int i = 0;
    while (!(bit & (1u << i))) ++i;
    return i;
}

// Splits a list of key names: at each word, the longest run of words that names a key.
bool parseKeys(const std::string& list, std::vector<SDL_Scancode>& out, std::string& bad) {
    std::istringstream in(list);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    for (size_t i = 0; i < words.size();) {
        size_t taken = 0;
        // Longest run first, since a shorter one may name a key as well: in "Right Shift Z" three
        // words name nothing, two give Right Shift, and Z is read next; shortest first would take
        // Right. The min keeps the run inside the list.
        for (size_t n = std::min<size_t>(kLongestName, words.size() - i); n > 0 && !taken; --n) {
            std::string name = words[i];
            for (size_t k = 1; k < n; ++k) name += ' ' + words[i + k];
            const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
            if (code == SDL_SCANCODE_UNKNOWN) continue;
            out.push_back(code);
            taken = n;
        }
        if (!taken) {
            bad = words[i];
            return false;
        }
        i += taken;
    }
    return true;
}

// The button a line "BUTTON = ..." is for, in any letter case.
std::optional<int> buttonOf(const std::string& line) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string button = host::trim(line.substr(0, eq));
    // The cast matters: toupper is undefined for negative values, which a plain char beyond ASCII
    // can be.
    for (char& c : button) c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto bit = host::parseKeyName(button);
    if (!bit) return std::nullopt;
    return buttonIndex(*bit);
}

// The refusal message in parseKeyMap spells these keys out, so a change here needs one there.
bool isWindowKey(SDL_Scancode code) {
    for (const SDL_Scancode kept :
         {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P, SDL_SCANCODE_H, SDL_SCANCODE_F1, SDL_SCANCODE_F9,
          SDL_SCANCODE_F11, SDL_SCANCODE_F12})
        if (code == kept) return true;
    return false;
}

}  // namespace

KeyMap defaultKeyMap() {
    KeyMap map;
    auto set = [&](uint32_t bit, SDL_Scancode key) { map.keys[buttonIndex(bit)] = {key}; };
    set(KEY_A, SDL_SCANCODE_X);
    set(KEY_B, SDL_SCANCODE_Z);
    set(KEY_SELECT, SDL_SCANCODE_RSHIFT);
    set(KEY_START, SDL_SCANCODE_RETURN);
    map.keys[buttonIndex(KEY_START)].push_back(SDL_SCANCODE_KP_ENTER);
    set(KEY_RIGHT, SDL_SCANCODE_RIGHT);
    set(KEY_LEFT, SDL_SCANCODE_LEFT);
    set(KEY_UP, SDL_SCANCODE_UP);
    set(KEY_DOWN, SDL_SCANCODE_DOWN);
    set(KEY_R, SDL_SCANCODE_W);
    set(KEY_L, SDL_SCANCODE_Q);
    set(KEY_X, SDL_SCANCODE_S);
    set(KEY_Y, SDL_SCANCODE_A);
    return map;
}

KeyMap parseKeyMap(const std::string& text, std::vector<std::string>& faults) {
    const KeyMap defaults = defaultKeyMap();
    // A button's defaults stand when the file has no line for it at all.
    std::array<bool, kButtons> named{};
    // Buttons with a line give up their defaults before any line is judged, so "A = Z" is accepted
    // when B, whose default is Z, has a line of its own, even further down.
    host::parseAllLines(text, [&](const std::string& line) {
        if (const auto index = buttonOf(line)) named[*index] = true;
        return "";
    });
    std::map<SDL_Scancode, int> pressing;  // key -> button, of the keys given out so far
    for (int i = 0; i < kButtons; ++i)
        if (!named[i])
            for (const SDL_Scancode code : defaults.keys[i]) pressing[code] = i;

    KeyMap map = defaults;
    std::array<bool, kButtons> read{}, applied{};
    faults = host::parseAllLines(text, [&](const std::string& line) -> std::string {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return "wants BUTTON = KEY [KEY...], got '" + host::shown(line) + "'";
        const auto index = buttonOf(line);
        if (!index) return "unknown button '" + host::shown(host::trim(line.substr(0, eq))) + "'";
        const std::string button = host::keyNames(1u << *index);
        if (read[*index]) return "a second line for " + button;
        // Marked before the keys are checked: a later line for this button is refused even when
        // this one turns out faulty.
        read[*index] = true;
        std::vector<SDL_Scancode> keys;
        std::string bad;
        if (!parseKeys(line.substr(eq + 1), keys, bad))
            return "unknown key '" + host::shown(bad) + "'";
        for (const SDL_Scancode code : keys) {
            const std::string name = SDL_GetScancodeName(code);
            if (isWindowKey(code))
                return "'" + name + "' is kept by the window (Escape, P, H, F1, F9, F11, F12)";
            const auto taken = pressing.find(code);
            if (taken != pressing.end() && taken->second != *index)
                return "'" + name + "' already presses " + host::keyNames(1u << taken->second);
        }
        // Reached only when every key on the line has passed, so a refused line takes no key from
        // other buttons.
        for (const SDL_Scancode code : keys) pressing[code] = *index;
        map.keys[*index] = keys;
        // An empty list gets here too: "R =" leaves R without keys, and this mark stops the loop
        // below from giving W back.
        applied[*index] = true;
        return "";
    });
    // A button whose line was refused keeps those of its defaults no other button took.
    for (int i = 0; i < kButtons; ++i) {
        if (!named[i] || applied[i]) continue;
        map.keys[i].clear();
        // With "A = P" refused and "START = X" applied, X is in `pressing`, so A ends with no key.
        for (const SDL_Scancode code : defaults.keys[i])
            if (!pressing.count(code)) map.keys[i].push_back(code);
    }
    return map;
}

std::string keyMapPath() {
    const std::string folder = configFolder();
    return folder.empty() ? "" : folder + "/keys.conf";
}

KeyMap loadKeyMap() {
    const std::string path = keyMapPath();
    if (path.empty()) return defaultKeyMap();
    const host::InputFile file = host::readInputFile(path, host::Pipes::Refused);
    struct stat st {};
    // lstat looks at the link itself, so a path that reads as missing yet is there as a link
    // points to nothing; a file that is simply absent gets the defaults without a message.
    if (file.missing && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::fprintf(stderr,
                     "plinthwaveorchid: the keys file '%s' is a symbolic link to nothing; using "
                     "the default keys\n",
                     host::shown(path).c_str());
        return defaultKeyMap();
    }
    if (file.missing) return defaultKeyMap();
    if (!file.error.empty()) {
        std::fprintf(stderr, "plinthwaveorchid: the keys file %s; using the default keys\n",
                     file.error.c_str());
        return defaultKeyMap();
    }
    std::vector<std::string> faults;
    const KeyMap map = parseKeyMap(file.text, faults);
    reportSkippedLines(host::shown(path), faults);
    return map;
}

std::string describeKeyMap(const KeyMap& map) {
    std::string out;
    for (int i = 0; i < kButtons; ++i) {
        out += "  " + host::keyNames(1u << i) + " =";
        for (const SDL_Scancode code : map.keys[i])
            out += std::string(" ") + SDL_GetScancodeName(code);
        out += '\n';
    }
    return out;
}

// Needs an entry in `state` for each scancode in the map; several keys held for one button set its
// bit once.
uint32_t keyboardMask(const KeyMap& map, const uint8_t* state) {
    uint32_t mask = 0;
    for (int i = 0; i < kButtons; ++i)
        for (const SDL_Scancode code : map.keys[i])
            if (state[code]) mask |= 1u << i;
    return mask;
}

}  // namespace desktop
