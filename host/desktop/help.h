#pragma once
// The keys as the window shows them to the player, from the key map in use (keys.conf read over
// the defaults): the help that F1 or H brings up, and the title page's one-line hint.
#include <string>
#include <vector>

#include "keymap.h"

namespace desktop {

// A key as the player knows it: the SDL name, but "Enter" for Return, as keyboards print it.
std::string keyLabel(SDL_Scancode key);
// The help, as blocks of lines of at most 30 characters: the game's buttons with their keys
// and the gamepad's, then the window's keys.
std::vector<std::vector<std::string>> helpText(const KeyMap& map);
// "Enter: START · F1: keys", with START's first key (just "F1: keys" when START has none).
std::string titleHint(const KeyMap& map);

}  // namespace desktop
