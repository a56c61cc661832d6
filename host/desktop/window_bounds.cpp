/*
 * Joins the bounds of all displays that can be read into one rectangle, then clamps its width and
 * height separately.
 */
#include "window_bounds.h"

#include <SDL.h>

#include <algorithm>

namespace desktop {
namespace {

constexpr int kLeast = 2048;  // the largest canvas (768 x 640) at scale 2 fits
constexpr int kMost = 8192;

}  // namespace

Size windowBound(int displaysW, int displaysH) {
    // Two 1920 x 1080 displays side by side give 3840 x 2048.
    return {std::clamp(displaysW, kLeast, kMost), std::clamp(displaysH, kLeast, kMost)};
}

Size windowBound() {
    SDL_Rect all{0, 0, 0, 0};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect one;
        if (SDL_GetDisplayBounds(i, &one) == 0) SDL_UnionRect(&all, &one, &all);
    }
    return windowBound(all.w, all.h);
}

}  // namespace desktop
