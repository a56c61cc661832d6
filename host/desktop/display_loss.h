#pragma once
// Losing the display mid-session (the X server ended, or dropped the connection): the X library
// would end the process on the spot. Instead `last` runs, which must not use the display (it
// saves what the session keeps), and then the process ends with exit code 1.
#include <functional>

namespace desktop {

void onDisplayLost(std::function<void()> last);

}  // namespace desktop
