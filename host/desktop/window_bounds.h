#pragma once
// The largest the window may be. Window systems let a program's window be made as large as
// 32767 x 32767, and drawing a picture that size fails deep in the display libraries; so the
// window is held to the displays' size (full screen fits on every one), with room for the
// window's own scale of 2, and never beyond 8192 x 8192.
#include "layout.h"

namespace desktop {

// From the width and height of the area all displays cover together.
Size windowBound(int displaysW, int displaysH);
// The same for the displays connected now (SDL's video must be running).
Size windowBound();

}  // namespace desktop
