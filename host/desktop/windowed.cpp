// Play in a window: events, the key mask for each refresh, pacing, pictures, pause.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "canvas.h"
#include "controls.h"
#include "display_loss.h"
#include "help.h"
#include "modes.h"
#include "notices.h"
#include "overlay.h"
#include "pacer.h"
#include "picture.h"
#include "pictures_folder.h"
#include "place_lock.h"
#include "settings.h"
#include "start_keys.h"
#include "stop_signals.h"
#include "text.h"
#include "title_page.h"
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

// `path` with the home folder written as "~".
std::string shortPath(const std::string& path) {
    const char* home = std::getenv("HOME");
    const std::string prefix = home && *home ? std::string(home) + "/" : "";
    if (prefix.size() > 1 && path.rfind(prefix, 0) == 0) return "~/" + path.substr(prefix.size());
    return path;
}

// While paused the loop sleeps until an event comes, or this long, to see a stop signal.
constexpr int kPausedWaitMs = 50;

// What the window events read in one refresh asked for. Each is done once, after all the
// refresh's events are read, however often it was asked: a storm of keys costs one full-screen
// switch, one layout change and one picture a refresh at most.
struct Requests {
    int fullscreenToggles = 0;
    int layoutSteps = 0;
    bool picture = false;
    bool windowChanged = false;
};

// Where the window remembers it was left: its own place when no other window of the game was
// open as it started; otherwise the one remembered before, so that closing a second window
// does not move where the first opens next time.
struct PlaceKept {
    bool own;
    std::optional<Point> remembered;
};

class WindowedSession {
public:
    WindowedSession(const Options& options, Play& play, const host::KeyScript* replay,
                    Window& window, const Arrangement& arrangement, bool laidForDisplay,
                    SettingsFile& settings, PlaceKept place, PadMappings mappings)
        : options_(options),
          play_(play),
          replay_(replay),
          window_(window),
          settings_(settings),
          place_(place),
          startKeys_(window.sdlWindow()),
          controls_(loadKeyMap(), std::move(mappings)),
          hint_(titleHint(controls_.keyMap())),
          arrangement_(arrangement),
          laidForDisplay_(laidForDisplay) {
        if (replay_) notices_.stand("Replay");
    }

    void run();

private:
    // Reads every event queued now, stopping early at a quit.
    void readEvents();
    bool quitting() const { return quit_ || host::stopSignal() != 0; }
    void handle(const SDL_Event& event);
    void carryOut();
    // True for the keys the window keeps for itself; they press no DS button.
    bool frontEndKey(const SDL_KeyboardEvent& key);
    void setPaused(bool paused);
    // After each refresh: what the overlays and the title show follows the game.
    void followGame();
    void post(std::string notice);
    void setTitle();
    void takePicture();
    // The layout chosen for the display with a typical frame, chosen again with the window
    // manager's own once it is told (a tie keeps the layout shown).
    void followFrame();
    void relayOut(Layout layout);
    void refreshCanvas();
    void present();
    // What the settings file is to remember of the window now.
    Settings settings() const;

    const Options& options_;
    Play& play_;
    const host::KeyScript* replay_;
    Window& window_;
    SettingsFile& settings_;
    const PlaceKept place_;
    StartKeys startKeys_;
    Controls controls_;
    const std::string hint_;  // the title page's, until the first key
    Notices notices_;
    std::string noticeShown_, title_;
    bool help_ = false, hinting_ = true, onTitlePage_ = false, replayEnded_ = false;
    Pacer pacer_;
    Arrangement arrangement_;  // F9 changes its layout
    bool laidForDisplay_;      // the layout is the display's choice, not the player's
    Requests requests_;
    bool quit_ = false, paused_ = false, dirty_ = true;
    nds::Screen upper_{}, lower_{};
    Canvas canvas_;
};

void WindowedSession::run() {
    settings_.opened(settings());
    refreshCanvas();
    pacer_.anchor(play_.device().cycles());
    for (;;) {
        readEvents();
        if (quitting()) break;
        carryOut();
        if (paused_) {
            if (dirty_) present();
            SDL_WaitEventTimeout(nullptr, kPausedWaitMs);  // asleep until something happens
            continue;
        }
        const uint32_t keys = replay_ ? replay_->keysAt(play_.refreshes())
                                      : controls_.sample(SDL_GetKeyboardState(nullptr));
        play_.step(keys);
        followGame();
        // A failing save is reported when saving starts to fail, not at every try after.
        std::string error;
        const bool failedBefore = play_.recordingFails();
        if (!play_.keepRecording(error) && !failedBefore)
            std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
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
    settings_.save(settings());
}

void WindowedSession::followGame() {
    notices_.tick();
    if (replay_ && !replayEnded_ && play_.refreshes() >= host::scriptLength(*replay_)) {
        replayEnded_ = true;
        notices_.stand("");
        notices_.post("Replay finished");
    }
    const bool title = titlePageShown();
    if (title != onTitlePage_ || notices_.shown() != noticeShown_) dirty_ = true;
    onTitlePage_ = title;
    noticeShown_ = notices_.shown();
    setTitle();
}

void WindowedSession::post(std::string notice) {
    notices_.post(std::move(notice));
    noticeShown_ = notices_.shown();
    dirty_ = true;
}

void WindowedSession::setTitle() {
    std::string title = kWindowTitle;
    if (paused_)
        title += " (paused: P to go on)";
    else if (onTitlePage_)
        title += " (" + hint_ + ")";
    if (title == title_) return;
    window_.setTitle(title);
    title_ = title;
}

Settings WindowedSession::settings() const {
    const Placement place = window_.placement();
    return {arrangement_.layout, arrangement_.gap, place.size,
            place_.own ? place.position : place_.remembered, window_.fullscreen()};
}

bool WindowedSession::frontEndKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool alt = key.keysym.mod & KMOD_ALT;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (!(sym == SDLK_ESCAPE || sym == SDLK_F1 || sym == SDLK_h || sym == SDLK_F9 ||
          sym == SDLK_F11 || sym == SDLK_F12 || sym == SDLK_p || (enter && alt)))
        return false;
    if (key.repeat) return true;
    // Escape closes the help first; F1 and H open and close it.
    if (sym == SDLK_ESCAPE && !help_) quit_ = true;
    if (sym == SDLK_F1 || sym == SDLK_h || sym == SDLK_ESCAPE) {
        help_ = (sym != SDLK_ESCAPE) && !help_;
        dirty_ = true;
    }
    if (sym == SDLK_F11 || enter) ++requests_.fullscreenToggles;
    if (sym == SDLK_F12) requests_.picture = true;
    if (sym == SDLK_p) setPaused(!paused_);
    if (sym == SDLK_F9) ++requests_.layoutSteps;
    return true;
}

void WindowedSession::readEvents() {
    // Only what is queued now: a stream of events that goes on arriving cannot keep the loop here.
    SDL_PumpEvents();
    SDL_Event events[64];
    int n = 0;
    while (!quitting() &&
           (n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
        for (int i = 0; i < n && !quitting(); ++i) handle(events[i]);
}

void WindowedSession::followFrame() {
    window_.followFrame();
    const Frame frame = window_.frame();
    if (!laidForDisplay_ || window_.fullscreen() ||
        frame.left + frame.right + frame.top + frame.bottom == 0)
        return;
    laidForDisplay_ = false;
    relayOut(roomiestLayout(window_.workArea(), frame, arrangement_.gap, arrangement_.layout));
    // Chosen again by the program, not the player: still the window as it opened.
    settings_.opened(settings());
}

void WindowedSession::relayOut(Layout layout) {
    if (layout == arrangement_.layout) return;
    arrangement_.layout = layout;
    refreshCanvas();
    const Size size = canvasSize(arrangement_);
    window_.fit(size.w, size.h);
}

void WindowedSession::carryOut() {
    if (requests_.windowChanged) followFrame();
    const bool toggled = requests_.fullscreenToggles % 2;
    if (toggled) window_.toggleFullscreen();
    Layout layout = arrangement_.layout;
    for (int i = 0; i < requests_.layoutSteps; ++i) layout = nextLayout(layout);
    const bool relaid = layout != arrangement_.layout;
    relayOut(layout);
    // The player's own choices stand.
    if (toggled || requests_.layoutSteps) laidForDisplay_ = false;
    if (toggled || relaid) settings_.save(settings());
    if (requests_.picture) takePicture();
    requests_ = {};
}

void WindowedSession::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_KEYDOWN:
            if (startKeys_.ignore(event)) {
                controls_.swallow(event.key.keysym.scancode);
                return;
            }
            if (hinting_) dirty_ = true;
            hinting_ = false;  // the first key: the player has found the keyboard
            if (frontEndKey(event.key)) {
                controls_.swallow(event.key.keysym.scancode);
                return;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            hinting_ = false;
            dirty_ = true;
            break;
        case SDL_WINDOWEVENT:
            requests_.windowChanged = true;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && options_.pauseOnFocusLoss)
                setPaused(true);
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window_.redrawAll();
                dirty_ = true;
            }
            return;
        default:
            startKeys_.ignore(event);
            break;
    }
    if (std::string said = controls_.handle(event); !said.empty()) post(std::move(said));
}

void WindowedSession::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    setTitle();
    if (!paused) pacer_.anchor(play_.device().cycles());
    dirty_ = true;
}

void WindowedSession::takePicture() {
    nds::Device& device = play_.device();
    std::string error;
    const std::string folder = pictureFolder(options_.screenshotDir, error);
    Arrangement picture = arrangement_;
    picture.gap = 0;
    const std::string path = folder.empty()
                                 ? ""
                                 : writePicture(folder, std::time(nullptr),
                                                compose(picture, device.upper(), device.lower()),
                                                options_.screenshotScale, error);
    if (path.empty()) {
        std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
        post("No picture: " + error);
        return;
    }
    post("Picture saved: " + shortPath(path));
    play_.notePicture(path);
    std::printf("%s\n", host::shown(path).c_str());  // a line that cannot steer the terminal
    std::fflush(stdout);
}

void WindowedSession::refreshCanvas() {
    canvas_ = compose(arrangement_, upper_, lower_);
    dirty_ = true;
}

void WindowedSession::present() {
    dirty_ = false;
    const bool hint = onTitlePage_ && hinting_ && !help_;
    const std::string& notice = notices_.shown();
    if (!paused_ && !help_ && !hint && notice.empty()) return window_.show(canvas_);
    Canvas shown = canvas_;  // the overlays go over a copy: pictures never show them
    if (paused_) drawPaused(shown);
    if (help_) drawHelp(shown, helpText(controls_.keyMap()));
    if (hint) drawNote(shown, hint_, Edge::Bottom);
    if (!notice.empty()) drawNote(shown, notice, Edge::Top);
    window_.show(shown);
}

}  // namespace

int playInWindow(const Options& options, Play& play, const host::KeyScript* replay) {
    const std::string drivers = videoDrivers();
    if (drivers.empty()) return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    // The session notes the stop signals itself and ends at the next refresh.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    host::catchStopSignals();
    nameTheApplication();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return noDisplay(SDL_GetError());
    onDisplayLost([&play] {
        std::string error;
        if (!play.finish(error)) std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
    });
    keepMappingsFileFromSdl();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "plinthwaveorchid: no gamepads: %s\n", SDL_GetError());
    PadMappings mappings = mappingsFromEnvironment();  // before the window: nothing waits on it
    int exitCode = 0;
    {
        SettingsFile settings(options.noSettings ? "" : settingsPath());
        const Settings remembered = settings.load();
        // The command line first, then what was remembered, then what suits the display.
        Arrangement shown = arrangement(options);
        shown.gap = options.gap.value_or(remembered.gap.value_or(0));
        const std::optional<Layout> asked = options.layout ? options.layout : remembered.layout;
        shown.layout = asked ? *asked : roomiestLayout(firstWorkArea(), kTypicalFrame, shown.gap);
        // Where the last window was left, unless another window of the game is open there.
        const PlaceLock alone(options.noSettings ? "" : placeLockPath());
        Placement place{std::nullopt, alone.held() ? remembered.position : std::nullopt};
        if (remembered.layout == shown.layout && remembered.gap.value_or(0) == shown.gap)
            place.size = remembered.size;  // a size for another canvas would not suit
        std::string error;
        const Size size = canvasSize(shown);
        auto window =
            Window::open(size.w, size.h, place, options.fullscreen || remembered.fullscreen, error);
        if (!window) {
            exitCode = noDisplay(error);
        } else {
            WindowedSession(options, play, replay, *window, shown, !asked, settings,
                            {alone.held(), remembered.position}, std::move(mappings))
                .run();
        }
    }
    SDL_Quit();
    std::string error;
    if (exitCode == 0 && !play.finish(error)) {
        std::fprintf(stderr, "plinthwaveorchid: %s\n", error.c_str());
        exitCode = 1;
    }
    if (exitCode == 0) host::endIfStopped();
    return exitCode;
}

}  // namespace desktop
