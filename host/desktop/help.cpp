#include "help.h"

#include <SDL_keyboard.h>

#include "keyscript.h"
#include "nds.h"

namespace desktop {
namespace {

constexpr int kColumns = 30;
constexpr size_t kNameWidth = 9;  // "  SELECT" and a space before the keys

// The buttons in the order the help lists them: the D-pad, the face buttons, the rest.
constexpr uint32_t kOrder[] = {KEY_UP, KEY_DOWN, KEY_LEFT,  KEY_RIGHT,  KEY_A, KEY_B,
                               KEY_X,  KEY_Y,    KEY_START, KEY_SELECT, KEY_L, KEY_R};

// The number of the lowest set bit, which is the button's place in KeyMap::keys: 1u << 3 gives 3.
// The bit must not be 0, or the loop finds no end.
int indexOf(uint32_t bit) {
    int i = 0;
    while (!(bit & (1u << i))) ++i;
    return i;
}

// "  NAME    " then the words, wrapped under the first word where the line is full.
void addEntry(std::vector<std::string>& lines, const std::string& name,
              const std::vector<std::string>& words) {
    std::string line = "  " + name;
    line.resize(kNameWidth, ' ');
    bool first = true;
    for (const std::string& word : words) {
        // The 2 is for the ", " before the word. After "Right Shift" the line is 9 + 11 = 20 long,
        // so "Right Ctrl" would make it 32 and goes to a new line. A first word is not measured,
        // as wrapping could not help it.
        if (!first && line.size() + word.size() + 2 > size_t(kColumns)) {
            lines.push_back(line);
            line = std::string(kNameWidth, ' ');
            first = true;
        }
        line += (first ? "" : ", ") + word;
        first = false;
    }
    if (words.empty()) line += "(none)";
    lines.push_back(line);
}

}  // namespace

std::string keyLabel(SDL_Scancode key) {
    if (key == SDL_SCANCODE_RETURN) return "Enter";
    return SDL_GetScancodeName(key);
}

std::vector<std::vector<std::string>> helpText(const KeyMap& map) {
    std::vector<std::string> game{"Keys - F1, H or Escape: close"};
    for (const uint32_t bit : kOrder) {
        std::vector<std::string> keys;
        for (const SDL_Scancode key : map.keys[size_t(indexOf(bit))]) keys.push_back(keyLabel(key));
        addEntry(game, host::keyNames(bit), keys);
    }
    game.push_back("Gamepad: D-pad or left stick,");
    game.push_back(" buttons by place, Start, Back");
    // Written as the headings are, "keys: what they do", so that F11's two fit one line and the
    // whole help fits one screen's 20 lines.
    return {game,
            {"Window - Escape: quit", "  P: pause or go on", "  F9: next layout",
             "  F11, Alt+Enter: full screen", "  F12: picture"}};
}

std::string titleHint(const KeyMap& map) {
    const auto& start = map.keys[size_t(indexOf(KEY_START))];
    const std::string keys = "F1: keys";
    // The two escaped bytes are the middle dot in UTF-8.
    return start.empty() ? keys : keyLabel(start.front()) + ": START \xC2\xB7 " + keys;
}

}  // namespace desktop
