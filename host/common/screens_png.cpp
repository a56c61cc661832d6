// Both screens as one picture, for every PNG writer.
#include "screens_png.h"

#include "canvas.h"

namespace host {

bool writeScreensPng(const std::string& path, const nds::Screen& upper, const nds::Screen& lower,
                     std::string& error) {
    return writeCanvasPng(path, compose({}, upper, lower), 1, error);
}

}  // namespace host
