// Play in a window: events, the key mask for each refresh, pacing, pictures, pause.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "controls.h"
#include "modes.h"
#include "overlay.h"
#include "pacer.h"
#include "picture.h"
#include "pictures_folder.h"
#include "text.h"
#include "window.h"

namespace desktop {
namespace {

int noDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "plinthwaveorchid: no display to open a window on (%s); "
                 "plinthwaveorchid-headless plays without one\n",
                 host::shown(why).c_str());
    return 2;
}

// The video drivers to try: those whose display is named in the environment, unless
// SDL_VIDEODRIVER chooses. (Left alone, SDL would fall back to drawing off screen.)
std::string videoDrivers() {
    auto named = [](const char* variable) {
        const char* v = std::getenv(variable);
        return v && *v;
    };
    if (named("SDL_VIDEODRIVER")) return std::getenv("SDL_VIDEODRIVER");
    std::string drivers;
    if (named("DISPLAY")) drivers = "x11";
    if (named("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

class WindowedSession {
public:
    WindowedSession(const Options& options, Play& play, const host::KeyScript* replay,
                    Window& window)
        : options_(options),
          play_(play),
          replay_(replay),
          window_(window),
          controls_(loadKeyMap()),
          arrangement_(arrangement(options)) {}

    void run();

private:
    void handle(const SDL_Event& event);
    // True for the keys the window keeps for itself; they press no DS button.
    bool frontEndKey(const SDL_KeyboardEvent& key);
    void setPaused(bool paused);
    void takePicture();
    void refreshCanvas();
    void present();

    const Options& options_;
    Play& play_;
    const host::KeyScript* replay_;
    Window& window_;
    Controls controls_;
    Pacer pacer_;
    Arrangement arrangement_;  // F9 changes its layout
    bool quit_ = false, paused_ = false, dirty_ = true;
    nds::Screen upper_{}, lower_{};
    Canvas canvas_;
};

void WindowedSession::run() {
    refreshCanvas();
    pacer_.anchor(play_.device().cycles());
    while (!quit_) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        if (quit_) break;
        if (paused_) {
            if (dirty_) present();
            SDL_WaitEvent(nullptr);  // asleep until something happens
            continue;
        }
        const uint32_t keys = replay_ ? replay_->keysAt(play_.refreshes())
                                      : controls_.sample(SDL_GetKeyboardState(nullptr));
        play_.step(keys);
        nds::Device& device = play_.device();
        // Both asked, so that the model keeps count of both screens.
        const bool upperChanged = device.changed(nds::Panel::Upper);
        const bool lowerChanged = device.changed(nds::Panel::Lower);
        if (upperChanged || lowerChanged) {
            upper_ = device.upper();
            lower_ = device.lower();
            refreshCanvas();
        }
        if (dirty_) present();
        pacer_.wait(device.cycles());
    }
}

bool WindowedSession::frontEndKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool alt = key.keysym.mod & KMOD_ALT;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (!(sym == SDLK_ESCAPE || sym == SDLK_F9 || sym == SDLK_F11 || sym == SDLK_F12 ||
          sym == SDLK_p || (enter && alt)))
        return false;
    if (key.repeat) return true;
    if (sym == SDLK_ESCAPE) quit_ = true;
    if (sym == SDLK_F11 || enter) window_.toggleFullscreen();
    if (sym == SDLK_F12) takePicture();
    if (sym == SDLK_p) setPaused(!paused_);
    if (sym == SDLK_F9) {
        arrangement_.layout = nextLayout(arrangement_.layout);
        refreshCanvas();
        const Size size = canvasSize(arrangement_);
        window_.fit(size.w, size.h);
    }
    return true;
}

void WindowedSession::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_KEYDOWN:
            if (frontEndKey(event.key)) {
                controls_.swallow(event.key.keysym.scancode);
                return;
            }
            break;
        case SDL_WINDOWEVENT:
            window_.followFrame();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && options_.pauseOnFocusLoss)
                setPaused(true);
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                dirty_ = true;
            return;
        default:
            break;
    }
    controls_.handle(event);
}

void WindowedSession::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    window_.setTitle(paused ? std::string(kWindowTitle) + " (paused: P to go on)" : kWindowTitle);
    if (!paused) pacer_.anchor(play_.device().cycles());
    dirty_ = true;
}

void WindowedSession::takePicture() {
    nds::Device& device = play_.device();
    std::string error;
    const std::string folder = pictureFolder(options_.screenshotDir, error);
    const std::string path = folder.empty() ? "" : picturePath(folder, std::time(nullptr));
    Arrangement picture = arrangement_;
    picture.gap = 0;
    if (path.empty() || !writePng(path, compose(picture, device.upper(), device.lower()),
                                  options_.screenshotScale, error)) {
        std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
        return;
    }
    play_.notePicture(path);
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
}

void WindowedSession::refreshCanvas() {
    canvas_ = compose(arrangement_, upper_, lower_);
    dirty_ = true;
}

void WindowedSession::present() {
    if (paused_) {
        Canvas dimmed = canvas_;
        drawPaused(dimmed);
        window_.show(dimmed);
    } else {
        window_.show(canvas_);
    }
    dirty_ = false;
}

}  // namespace

int playInWindow(const Options& options, Play& play, const host::KeyScript* replay) {
    const std::string drivers = videoDrivers();
    if (drivers.empty()) return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return noDisplay(SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "plinthwaveorchid: no gamepads: %s\n", SDL_GetError());
    int exitCode = 0;
    {
        std::string error;
        const Size size = canvasSize(arrangement(options));
        auto window = Window::open(size.w, size.h, options.fullscreen, error);
        if (!window) {
            exitCode = noDisplay(error);
        } else {
            WindowedSession(options, play, replay, *window).run();
        }
    }
    SDL_Quit();
    std::string error;
    if (exitCode == 0 && !play.finish(error)) {
        std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
        exitCode = 1;
    }
    return exitCode;
}

}  // namespace desktop
