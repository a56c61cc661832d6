// mkicons: writes the game's icon, the art of the cartridge banner and its smaller drawings, as
// PNG pictures for the desktop, enlarged nearest-neighbour by a whole factor so its pixels stay
// sharp.
//
//   usage: mkicons OUT_DIR SIZE...
//
// Writes OUT_DIR/plinthwaveorchid-SIZE.png for each SIZE, a multiple of 16, 24 or 32 from 16 to
// 2048.
#include <cstdio>
#include <string>
#include <vector>

#include "icon.h"
#include "png_writer.h"
#include "text.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mkicons OUT_DIR SIZE...\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto size = host::parseWhole(arg, 2048);
        std::vector<uint8_t> rgba;
        try {
            if (size) rgba = art::desktopIconRgba(int(*size));
        } catch (const art::Error&) {
        }
        if (rgba.empty()) {
            std::fprintf(stderr,
                         "mkicons: '%s' is not a multiple of 16, 24 or 32 from 16 to 2048\n",
                         arg.c_str());
            return 2;
        }
        const int side = int(*size);
        const std::string path = dir + "/plinthwaveorchid-" + arg + ".png";
        std::string error;
        if (!host::writeRgbaPng(path, side, side, rgba.data(), error)) {
            std::fprintf(stderr, "mkicons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
