#include "keymap.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "keyscript.h"
#include "nds.h"
#include "text.h"

namespace desktop {
namespace {

constexpr int kLongestName = 3;  // words in the longest key name taken apart by spaces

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

}  // namespace

KeyMap defaultKeyMap() {
    KeyMap map;
    auto set = [&](uint32_t bit, SDL_Scancode key) { map.keys[buttonIndex(bit)] = {key}; };
    set(KEY_A, SDL_SCANCODE_X);
    set(KEY_B, SDL_SCANCODE_Z);
    set(KEY_SELECT, SDL_SCANCODE_RSHIFT);
    set(KEY_START, SDL_SCANCODE_RETURN);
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

std::optional<KeyMap> parseKeyMap(const std::string& text, std::string& error) {
    KeyMap map = defaultKeyMap();
    std::array<bool, kButtons> named{};
    auto take = [&](const std::string& line) -> std::string {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return "wants BUTTON = KEY [KEY...], got '" + host::shown(line) + "'";
        std::string button = host::trim(line.substr(0, eq));
        for (char& c : button) c = char(std::toupper(static_cast<unsigned char>(c)));
        const auto bit = host::parseKeyName(button);
        if (!bit) return "unknown button '" + host::shown(button) + "'";
        const int index = buttonIndex(*bit);
        if (named[index]) return "a second line for " + button;
        named[index] = true;
        std::vector<SDL_Scancode> keys;
        std::string bad;
        if (!parseKeys(line.substr(eq + 1), keys, bad))
            return "unknown key '" + host::shown(bad) + "'";
        if (keys.empty()) return "no keys for " + button;
        map.keys[index] = keys;
        return "";
    };
    if (!host::parseLines(text, take, error)) return std::nullopt;
    return map;
}

std::string keyMapPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/plinthwaveorchid/keys.conf";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/plinthwaveorchid/keys.conf";
    return "";
}

KeyMap loadKeyMap() {
    const std::string path = keyMapPath();
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) return defaultKeyMap();
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto map = parseKeyMap(text.str(), error);
    if (map) return *map;
    std::fprintf(stderr, "plinthwaveorchid: %s: %s; using the default keys\n", path.c_str(),
                 error.c_str());
    return defaultKeyMap();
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

uint32_t keyboardMask(const KeyMap& map, const uint8_t* state) {
    uint32_t mask = 0;
    for (int i = 0; i < kButtons; ++i)
        for (const SDL_Scancode code : map.keys[i])
            if (state[code]) mask |= 1u << i;
    return mask;
}

}  // namespace desktop
