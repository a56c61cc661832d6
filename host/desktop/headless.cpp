#include <cstdio>

#include "modes.h"
#include "picture.h"

namespace desktop {

int playHeadless(const Options& options, Play& play, const host::KeyScript& replay,
                 uint64_t refreshes) {
    const host::PictureWriter inLayout = [&](const std::string& path, const nds::Screen& upper,
                                             const nds::Screen& lower, std::string& error) {
        return writePng(path, compose(options.layout, 0, upper, lower), error);
    };
    std::string error;
    if (!play.playScript(replay, refreshes, {refreshes - 1}, options.screenshotDir, inLayout,
                         error) ||
        !play.finish(error)) {
        std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace desktop
