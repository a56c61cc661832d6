/*
 * Keeps one timed notice, whose countdown each post restarts, beside a standing text.
 */
#include "notices.h"

#include <utility>

namespace desktop {

void Notices::post(std::string text) {
    posted_ = std::move(text);
    left_ = kRefreshes;
}

void Notices::stand(std::string text) { standing_ = std::move(text); }

void Notices::tick() {
    if (left_ > 0) --left_;
}

}  // namespace desktop
