#pragma once
// The two ways to play a session: in a window, paced to the device's refresh rate, or headless,
// replaying a key script as fast as possible.
#include "keyscript.h"
#include "options.h"
#include "play.h"

namespace desktop {

// Plays in a window until it is closed or Escape is pressed; keys from `replay` when given,
// else from the keyboard and gamepads. Returns the exit code: 0, or 2 when there is no display.
int playInWindow(const Options& options, Play& play, const host::KeyScript* replay);
// Replays `replay` for `refreshes` refreshes and writes the final screens. Returns the exit code.
int playHeadless(const Options& options, Play& play, const host::KeyScript& replay,
                 uint64_t refreshes);

}  // namespace desktop
