#pragma once
// Which keyboard keys press which DS buttons, read from a small text file:
//
//   # comment
//   START = Return Space        several keys per button, by their SDL key names
//   SELECT = Right Shift        names may have spaces: the longest name that fits is taken
//   R =                         no key presses R
//
// Buttons are named as in key scripts (A B SELECT START RIGHT LEFT UP DOWN R L X Y), in any
// case; key names too. A button the file names gets exactly the keys it lists; the others keep
// their defaults. A faulty line is skipped and the others still apply; the window's own keys
// (Escape, P, H, F1, F9, F11, F12) and a key that already presses another button are refused.
#include <SDL_scancode.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

constexpr int kButtons = 12;  // bit i of a key mask is button i

struct KeyMap {
    std::array<std::vector<SDL_Scancode>, kButtons> keys;
};

KeyMap defaultKeyMap();
// Reads a file's text over the defaults. Each faulty line is skipped and noted in `faults` as
// "line N: ..."; a button whose line is refused keeps the default keys no other button took.
KeyMap parseKeyMap(const std::string& text, std::vector<std::string>& faults);
// Where the file is looked for: keys.conf in configFolder(); empty when there is none.
std::string keyMapPath();
// The map from that file, or the defaults when there is none. An unreadable file (a directory,
// a pipe, one larger than a few MiB, a symbolic link to nothing) is reported on stderr and the
// defaults are used; each faulty line is skipped, the first few reported with the path and
// number, the rest counted.
KeyMap loadKeyMap();
// One line per button, "  START = Return", in the file's own format.
std::string describeKeyMap(const KeyMap& map);

// The buttons held, from a keyboard state indexed by scancode (as SDL_GetKeyboardState gives).
uint32_t keyboardMask(const KeyMap& map, const uint8_t* state);

}  // namespace desktop
