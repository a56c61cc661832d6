#include "window.h"

#include <vector>

#include "ndsrom.h"

namespace desktop {
namespace {

// The window's icon: the cartridge banner's art, doubled nearest-neighbour.
void setIcon(SDL_Window* window) {
    constexpr int kScale = 2, kSide = ndsrom::kIconSide * kScale;
    std::vector<uint8_t> rgba = ndsrom::icon_to_rgba(ndsrom::game_icon(), kScale);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kSide, kSide, 32, kSide * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The window size for a canvas on the display the window is on (or the first one).
void sizeFor(SDL_Window* window, int w, int h, int& outW, int& outH) {
    SDL_Rect area{0, 0, 2 * w, 2 * h};
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &area);
    const int scale = windowScale(w, h, area.w, area.h);
    outW = w * scale;
    outH = h * scale;
}

}  // namespace

std::unique_ptr<Window> Window::open(int w, int h, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    int ww = 0, wh = 0;
    sizeFor(nullptr, w, h, ww, wh);
    SDL_Window* window =
        SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    setIcon(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window, renderer));
}

Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void Window::show(const Canvas& canvas) {
    if (!texture_ || textureW_ != canvas.width || textureH_ != canvas.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     canvas.width, canvas.height);
        textureW_ = canvas.width;
        textureH_ = canvas.height;
    }
    if (!texture_) return;
    SDL_UpdateTexture(texture_, nullptr, canvas.pixels.data(), canvas.width * 4);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const Rect r = fitRect(canvas.width, canvas.height, outW, outH);
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void Window::fit(int w, int h) {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    int ww = 0, wh = 0;
    sizeFor(window_, w, h, ww, wh);
    SDL_SetWindowSize(window_, ww, wh);
}

void Window::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

}  // namespace desktop
