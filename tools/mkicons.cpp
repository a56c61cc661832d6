// mkicons: writes the game's icon, the art of the cartridge banner, as PNG pictures for the
// desktop, enlarged nearest-neighbour so its pixels stay sharp.
//
//   usage: mkicons OUT_DIR SIZE...
//
// Writes OUT_DIR/plinthwaveorchid-SIZE.png for each SIZE, a multiple of 32 from 32 to 2048.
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
        if (!size || *size == 0 || *size % art::kIconSide != 0) {
            std::fprintf(stderr, "mkicons: '%s' is not a multiple of 32 from 32 to 2048\n",
                         arg.c_str());
            return 2;
        }
        const int side = int(*size);
        const std::vector<uint8_t> rgba =
            art::icon_to_rgba(art::game_icon(), side / art::kIconSide);
        const std::string path = dir + "/plinthwaveorchid-" + arg + ".png";
        std::string error;
        if (!host::writeRgbaPng(path, side, side, rgba.data(), error)) {
            std::fprintf(stderr, "mkicons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
