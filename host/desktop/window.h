#pragma once
// The window: one canvas shown at a whole-number scale with nearest-neighbour pixels, black bars
// around it when the window's shape differs, windowed or full screen.
#include <SDL.h>

#include <memory>
#include <string>

#include "layout.h"

namespace desktop {

inline constexpr const char* kWindowTitle = "plinthwaveorchid";

class Window {
public:
    // Opens a window sized for a canvas of w x h; returns nothing and sets `error` on failure.
    static std::unique_ptr<Window> open(int w, int h, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows a canvas (it stays up until the next one).
    void show(const Canvas& canvas);
    // Sizes the window (when it is not full screen) for a canvas of w x h: the largest whole
    // scale that fits the display, at least 2.
    void fit(int w, int h);
    void toggleFullscreen();
    void setTitle(const std::string& title);

private:
    Window(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
};

}  // namespace desktop
