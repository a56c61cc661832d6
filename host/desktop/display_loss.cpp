#include "display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace desktop {
namespace {

std::function<void()> lastWords;

int lost(Display*) {
    std::fprintf(stderr, "plinthwaveorchid: the connection to the display was lost\n");
    if (lastWords) lastWords();
    std::fflush(nullptr);
    _exit(1);  // the X library's state is gone: no exit handlers may touch it
}

}  // namespace

void onDisplayLost(std::function<void()> last) {
    lastWords = std::move(last);
    // A write to a connection that has gone would otherwise end the process before the X
    // library notices.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(lost);
}

}  // namespace desktop
