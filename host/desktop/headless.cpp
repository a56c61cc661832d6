#include <cstdio>

#include "picture.h"
#include "session.h"

namespace desktop {

int playHeadless(const Options& options, Play& play, const host::KeyScript& replay,
                 uint64_t refreshes) {
    while (play.refreshes() < refreshes) play.step(replay.keysAt(play.refreshes()));
    nds::Device& device = play.device();
    const Canvas canvas = compose(options.layout, 0, device.upper(), device.lower());
    const std::string path =
        options.screenshotDir + "/refresh-" + std::to_string(refreshes - 1) + ".png";
    std::string error;
    if (!writePng(path, canvas, error) || !play.finish(error)) {
        std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

}  // namespace desktop
