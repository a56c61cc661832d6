#pragma once
// What a paused game looks like: the picture darkened, with "PAUSED" across its middle.
#include "layout.h"

namespace desktop {

void drawPaused(Canvas& canvas);

}  // namespace desktop
