#pragma once
// What a paused game looks like: the picture darkened, with "PAUSED" on a black box across its
// middle.
#include "layout.h"

namespace desktop {

void drawPaused(Canvas& canvas);

}  // namespace desktop
