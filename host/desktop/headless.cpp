/*
 * Replays a key script without a window and has the screens at the last refresh written as a
 * picture; the picture's place is checked before the run, and the exit code tells a failure of
 * that check (2) from the others (1).
 */
#include <cstdio>

#include "atomic_file.h"
#include "canvas.h"
#include "modes.h"
#include "picture.h"
#include "pictures_folder.h"
#include "stop_signals.h"

namespace desktop {

int playHeadless(const Options& options, Play& play, const host::KeyScript& replay,
                 uint64_t refreshes) {
    const host::PictureWriter inLayout = [&](const std::string& path, const nds::Screen& upper,
                                             const nds::Screen& lower, std::string& error) {
        Arrangement picture = arrangement(options);
        picture.gap = 0;
        return host::writeCanvasPng(path, compose(picture, upper, lower), options.screenshotScale,
                                    error);
    };
    std::string error;
    const std::string folder = pictureFolder(options.screenshotDir, error);
    // Refreshes count from 0, so the last of 60 is 59; `refreshes` must be at least 1, as 0 would
    // wrap round to the largest uint64_t.
    if (!folder.empty() &&
        !host::checkReplaceable(host::picturePath(folder, refreshes - 1), error)) {
        std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
        return 2;  // refused before the run, as a bad argument is
    }
    if (!folder.empty()) host::removeLeftovers(host::picturePath(folder, refreshes - 1));
    host::catchStopSignals();  // a signal ends the replay with the recording written
    // An empty folder skips the replay, and finish runs only after playScript succeeds.
    if (folder.empty() ||
        !play.playScript(replay, refreshes, {refreshes - 1}, folder, inLayout, error) ||
        !play.finish(error)) {
        std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
        return 1;
    }
    host::endIfStopped();
    return 0;
}

}  // namespace desktop
