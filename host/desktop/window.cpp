#include "window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "damage.h"
#include "icon.h"
#include "window_bounds.h"
#include "window_manager.h"

namespace desktop {
namespace {

// The window's icon: the cartridge banner's art, doubled nearest-neighbour.
void setIcon(SDL_Window* window) {
    constexpr int kScale = 2, kSide = art::kIconSide * kScale;
    std::vector<uint8_t> rgba = art::iconToRgba(art::gameIcon(), kScale);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kSide, kSide, 32, kSide * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The work area of the display the window is on (or of the first one).
Rect workArea(SDL_Window* window) {
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &area) != 0 || area.w <= 0)
        SDL_GetDisplayBounds(display < 0 ? 0 : display, &area);
    return {area.x, area.y, area.w, area.h};
}

// The window manager's frame, as far as it is known (none without a manager).
Frame frameOf(SDL_Window* window) {
    Frame f;
    if (SDL_GetWindowBordersSize(window, &f.top, &f.left, &f.bottom, &f.right) != 0) return {};
    return f;
}

// Draws the window pixels `r` (within `placed`, where the whole canvas is shown) into the surface,
// nearest neighbour: each window row is made once in the canvas's format and converted, and the
// rows below it that show the same canvas row are copies of it.
void drawPart(const Canvas& canvas, const Rect& placed, const Rect& r, SDL_Surface* surface,
              std::vector<uint32_t>& row) {
    row.resize(size_t(r.w));
    const int bytes = surface->format->BytesPerPixel;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    int made = -1;  // the canvas row that the window row above shows
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint8_t* out = pixels + size_t(y) * surface->pitch + size_t(r.x) * bytes;
        const int from = sourceOf(y, placed.y, placed.h, canvas.height);
        if (from == made) {
            std::memcpy(out, out - surface->pitch, size_t(r.w) * bytes);
            continue;
        }
        const uint32_t* in = &canvas.pixels[size_t(from) * canvas.width];
        for (int x = 0; x < r.w; ++x)
            row[size_t(x)] = in[sourceOf(r.x + x, placed.x, placed.w, canvas.width)];
        SDL_ConvertPixels(r.w, 1, SDL_PIXELFORMAT_RGB888, row.data(), r.w * 4,
                          surface->format->format, out, surface->pitch);
        made = from;
    }
}

}  // namespace

// SDL 2.26 reads the X11 class and the Wayland app id from the environment only, when its video
// starts; later versions read the hint.
void nameTheApplication() {
    setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    SDL_SetHint("SDL_APP_ID", kAppId);
}

Rect firstWorkArea() { return workArea(nullptr); }

std::unique_ptr<Window> Window::open(int w, int h, const Placement& wanted, bool fullscreen,
                                     std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window's surface held by the processor, not a texture of a renderer in disguise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Rect area = firstWorkArea();
    // A size given is kept when it fits; else a first guess without the frame, which is known
    // only once the window is shown (fit() below and followFrame() take it into account).
    const bool keep = wanted.size && wanted.size->w <= area.w && wanted.size->h <= area.h;
    const int scale = windowScale(w, h, area, {});
    Rect r{SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, keep ? wanted.size->w : w * scale,
           keep ? wanted.size->h : h * scale};
    // A position only when one is given: otherwise the window manager places the window, so
    // that a second one does not land on top of the first.
    if (wanted.position) {
        const Rect on = keepInside({wanted.position->x, wanted.position->y, r.w, r.h}, area, {});
        r.x = on.x;
        r.y = on.y;
    }
    SDL_Window* window =
        SDL_CreateWindow(kWindowTitle, r.x, r.y, r.w, r.h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    setIcon(window);
    const Size bound = windowBound();
    SDL_SetWindowMaximumSize(window, bound.w, bound.h);
    // The processor draws into the window's own surface, which goes to the display a part at a
    // time (on X11 through shared memory). A renderer only where the video driver has no such
    // surface: it draws the whole window at each present, which costs far more where OpenGL
    // runs in software, as on a display without a GPU.
    SDL_Renderer* renderer = nullptr;
    if (!SDL_GetWindowSurface(window)) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) {
            error = SDL_GetError();
            SDL_DestroyWindow(window);
            return nullptr;
        }
    }
    SDL_SetWindowMinimumSize(window, nds::kScreenWidth, nds::kScreenHeight);
    std::unique_ptr<Window> opened(new Window(window, renderer, bound));
    if (keep) {
        opened->canvasW_ = w;
        opened->canvasH_ = h;
        opened->keepSize_ = true;
    } else {
        opened->fit(w, h);
    }
    if (!wanted.position) letManagerPlace(window);
    SDL_ShowWindow(window);
    if (fullscreen) opened->toggleFullscreen();
    return opened;
}

Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

bool Window::withinBound() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (w <= bound_.w && h <= bound_.h) return true;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_SetWindowSize(window_, std::min(w, bound_.w), std::min(h, bound_.h));
    return false;
}

void Window::show(const Canvas& canvas) {
    if (!withinBound()) return;
    if (renderer_)
        showWithRenderer(canvas);
    else
        showOnSurface(canvas);
}

void Window::showOnSurface(const Canvas& canvas) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const Rect placed = fitRect(canvas.width, canvas.height, surface->w, surface->h);
    const bool whole = redrawAll_ || surface != surface_ || placed != placed_ ||
                       shown_.width != canvas.width || shown_.height != canvas.height;
    std::vector<SDL_Rect> sent;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const std::vector<Rect> parts =
        whole ? std::vector<Rect>{{0, 0, canvas.width, canvas.height}} : damage(shown_, canvas);
    for (const Rect& part : parts) {
        const Rect r = onWindow(part, placed, canvas.width, canvas.height);
        if (r.w <= 0 || r.h <= 0) continue;
        drawPart(canvas, placed, r, surface, row_);
        sent.push_back({r.x, r.y, r.w, r.h});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    int failed = 0;
    if (whole)
        failed = SDL_UpdateWindowSurface(window_);
    else if (!sent.empty())
        failed = SDL_UpdateWindowSurfaceRects(window_, sent.data(), int(sent.size()));
    surface_ = surface;
    placed_ = placed;
    shown_ = canvas;
    redrawAll_ = failed != 0;
}

void Window::showWithRenderer(const Canvas& canvas) {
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

Rect Window::workArea() const { return desktop::workArea(window_); }

Size Window::fittedSize(int w, int h) const {
    const int scale = windowScale(w, h, workArea(), frame_);
    return {w * scale, h * scale};
}

void Window::fit(int w, int h) {
    canvasW_ = w;
    canvasH_ = h;
    keepSize_ = false;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) return;
    if (fullscreen()) {
        // The size the window comes back at, and so the size remembered with this layout.
        const Size size = fittedSize(w, h);
        windowed_.w = size.w;
        windowed_.h = size.h;
        return;
    }
    frame_ = frameOf(window_);
    const Rect area = workArea();
    Rect now{0, 0, 0, 0};
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    const Size size = fittedSize(w, h);
    const Rect placed =
        keepInside({now.x, now.y, size.w, size.h}, area, frameKept(size, area, frame_));
    SDL_SetWindowSize(window_, placed.w, placed.h);
    if (placed.x != now.x || placed.y != now.y) SDL_SetWindowPosition(window_, placed.x, placed.y);
}

void Window::followFrame() {
    if (fullscreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) return;
    const Frame now = frameOf(window_);
    if (now.left == frame_.left && now.right == frame_.right && now.top == frame_.top &&
        now.bottom == frame_.bottom)
        return;
    if (!keepSize_) return fit(canvasW_, canvasH_);
    frame_ = now;
    Rect r{0, 0, 0, 0};
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    const Rect area = workArea();
    const Rect placed = keepInside(r, area, frameKept({r.w, r.h}, area, frame_));
    if (placed.x != r.x || placed.y != r.y) SDL_SetWindowPosition(window_, placed.x, placed.y);
}

bool Window::fullscreen() const {
    return coversScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
}

Placement Window::placement() const {
    Rect r = windowed_;
    if (!fullscreen()) {
        SDL_GetWindowPosition(window_, &r.x, &r.y);
        SDL_GetWindowSize(window_, &r.w, &r.h);
    }
    return {Size{r.w, r.h}, Point{r.x - frame_.left, r.y - frame_.top}};
}

void Window::toggleFullscreen() {
    if (coversScreen_) {
        // Back from covering the screen by hand (no window manager): the window as it was,
        // fitted to what it shows now.
        coversScreen_ = false;
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        backFromFullscreen();
        return;
    }
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(window_, 0);
        backFromFullscreen();
        return;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    if (hasWindowManager(window_)) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Nobody would act on a request for full screen: cover the display with the window.
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
    coversScreen_ = true;
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
}

void Window::backFromFullscreen() {
    // A size it was given stays; else it is fitted, as the layout may have changed meanwhile.
    if (keepSize_)
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    else
        fit(canvasW_, canvasH_);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

}  // namespace desktop
