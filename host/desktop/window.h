#pragma once
// The window: one canvas shown at a whole-number scale with nearest-neighbour pixels, black bars
// around it when the window's shape differs, windowed or full screen. It draws into the window's
// own surface where it can have one, and then only the parts of the canvas that changed since
// the last one shown; otherwise through a renderer, the whole canvas each time.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout.h"

namespace desktop {

inline constexpr const char* kWindowTitle = "plinthwaveorchid";
// The name docks and task bars match the window with its launcher by: the launcher entry's id
// (org.plinthwaveorchid.plinthwaveorchid.desktop, whose StartupWMClass is the same).
inline constexpr const char* kAppId = "org.plinthwaveorchid.plinthwaveorchid";

// Gives the windows kAppId as their X11 class and Wayland app id, unless the player's
// environment names another. Called before SDL's video starts.
void nameTheApplication();

// Where a window is when it is not on the full screen: its inside's size, and where its frame's
// top left lies (as the window manager tells; none where the system does not say).
struct Placement {
    std::optional<Size> size;
    std::optional<Point> position;
};

// The work area (the screen less panels) of the display a window opens on by default.
Rect firstWorkArea();

class Window {
public:
    // Opens a window for a canvas of w x h, or on the full screen; returns nothing and sets
    // `error` on failure. The window takes the size and position given, when it fits the work
    // area at that size; else it is sized as fit() does and the window manager places it.
    static std::unique_ptr<Window> open(int w, int h, const Placement& wanted, bool fullscreen,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows a canvas (it stays up until the next one). A window that was made larger than its
    // bound (see window_bounds.h) is sized back instead, and shows the canvas at the next call.
    void show(const Canvas& canvas);
    // The next show() draws the whole window: what it showed may be lost (exposed, resized).
    void redrawAll() { redrawAll_ = true; }
    // Sizes the window (when it is not full screen) for a canvas of w x h: the largest whole
    // scale (at least 1) at which it fits the display's work area with the window manager's
    // frame, moved as little as needed to keep it all on that area.
    void fit(int w, int h);
    // Fits the window again when the window manager's frame has changed since the last fit (a
    // manager tells the frame only after the window is shown); a window opened at a size it was
    // given keeps it and is only kept on the work area. Called on window events.
    void followFrame();
    void toggleFullscreen();
    bool fullscreen() const;
    // Where the window is, or was before it went to the full screen.
    Placement placement() const;
    // The window manager's frame as last told (none until it tells, and none without a manager),
    // and the work area of the display the window is on.
    Frame frame() const { return frame_; }
    Rect workArea() const;
    void setTitle(const std::string& title);
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window(SDL_Window* window, SDL_Renderer* renderer, Size bound)
        : window_(window), renderer_(renderer), bound_(bound) {}
    bool withinBound();
    // The window's inside for a canvas of w x h: at the largest whole scale at which it fits the
    // work area with the frame.
    Size fittedSize(int w, int h) const;
    void backFromFullscreen();
    void showOnSurface(const Canvas& canvas);
    void showWithRenderer(const Canvas& canvas);

    SDL_Window* window_;
    SDL_Renderer* renderer_;  // none when drawing into the window's surface
    Size bound_;
    // The surface path: the surface last drawn into (a resize makes a new one), where the canvas
    // lies on it and what it shows; one window row of a part before its conversion.
    SDL_Surface* surface_ = nullptr;
    Rect placed_{0, 0, 0, 0};
    Canvas shown_;
    bool redrawAll_ = true;
    std::vector<uint32_t> row_;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    int canvasW_ = 0, canvasH_ = 0;  // what the window was last fitted to
    Frame frame_;
    bool keepSize_ = false;      // opened at a size it was given, not fitted since
    bool coversScreen_ = false;  // full screen made by hand, with no window manager
    Rect windowed_{0, 0, 0, 0};  // where the window was before going to the full screen
};

}  // namespace desktop
