// The picture's window.
#include "platform/sdl/picture_window.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "gfx/canvas.hpp"
#include "gfx/palette.hpp"
#include "platform/common/speed_control.hpp"
#include "platform/sdl/renderer_choice.hpp"

namespace vtx {

namespace {

std::optional<WindowSize> usable_display_size() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
    return std::nullopt;
  }
  return WindowSize{bounds.w, bounds.h};
}

// The renderer for a window that is not shown through its own surface: the
// one SDL_RENDER_DRIVER names, else the best SDL has, else its software
// renderer.
SDL_Renderer* make_renderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  return renderer ? renderer : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The window's own surface in a format the scaler writes (four 8-bit
// channels a pixel), or null. The display system's framebuffer, not an
// OpenGL texture that a software rasteriser would draw again (a user's
// setting of the hint still wins).
SDL_Surface* usable_surface(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Amask != 0 ||
      (surface->format->Rmask | surface->format->Gmask | surface->format->Bmask) != 0xFFFFFFu) {
    return nullptr;
  }
  return surface;
}

// The window's way of showing the picture, decided before anything is
// made for it: a renderer only when one is asked for by name.
SDL_Renderer* renderer_for(SDL_Window* window) {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (choose_presenter(driver ? driver : "") == Presenter::WindowSurface &&
      usable_surface(window)) {
    return nullptr;
  }
  return make_renderer(window);
}

// What one more rectangle pushed costs the X server, in pixels pushed: a
// request costs it about 0.45 us, a pixel of a small rectangle about 1.1
// ns (bench/push_cost.sh under Xvfb), so pieces join while the pixels
// pushed beside them stay within some 400.
constexpr int push_rect_cost_px = 400;

}  // namespace

std::unique_ptr<PictureWindow> PictureWindow::open(const std::string& title, ScaleMode mode) {
  const WindowSize size = initial_window_size(usable_display_size());
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                       size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (!window) return nullptr;
  SDL_SetWindowMinimumSize(window, minimum_window_size.w, minimum_window_size.h);
  return shown(window, mode, title, false);
}

std::unique_ptr<PictureWindow> PictureWindow::adopt(SDL_Window* window, ScaleMode mode) {
  return shown(window, mode, "", true);
}

std::unique_ptr<PictureWindow> PictureWindow::shown(SDL_Window* window, ScaleMode mode,
                                                    const std::string& name, bool foreign) {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (choose_presenter(driver ? driver : "") == Presenter::WindowSurface) {
    // Through a surface: our own push where the display allows it, and
    // then the window library's surface is never made (unless the push
    // fails later, and then it is the display's framebuffer too).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (std::unique_ptr<SharedMemoryPush> push = SharedMemoryPush::open(window)) {
      std::unique_ptr<PictureWindow> w(new PictureWindow(window, nullptr, mode, name));
      w->foreign_ = foreign;
      w->push_ = std::move(push);
      return w;
    }
  }
  return made(window, renderer_for(window), mode, name, foreign);
}

std::unique_ptr<PictureWindow> PictureWindow::made(SDL_Window* window, SDL_Renderer* renderer,
                                                   ScaleMode mode, const std::string& name,
                                                   bool foreign) {
  if (!renderer && !usable_surface(window)) {
    renderer = make_renderer(window);
    if (!renderer) {
      if (!foreign) SDL_DestroyWindow(window);
      return nullptr;
    }
  }
  std::unique_ptr<PictureWindow> w(new PictureWindow(window, renderer, mode, name));
  w->foreign_ = foreign;
  if (renderer && !w->make_texture({1, 1})) return nullptr;
  return w;
}

PictureWindow::PictureWindow(SDL_Window* window, SDL_Renderer* renderer, ScaleMode mode,
                             std::string name)
    : window_(window), renderer_(renderer), mode_(mode), name_(std::move(name)) {
  const std::array<Rgb, 16>& rgb = default_palette_rgb();
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    colours_[i] =
        0xFF000000u | (std::uint32_t{rgb[i].r} << 16) | (std::uint32_t{rgb[i].g} << 8) | rgb[i].b;
  }
  SDL_RendererInfo info{};
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    if (info.max_texture_width > 0 && info.max_texture_height > 0) {
      max_factor_ = std::clamp(std::min(info.max_texture_width / screen_width_px,
                                        info.max_texture_height / screen_height_px),
                               1, max_factor_);
    }
  }
  SDL_DisplayMode display{};
  const int index = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &display) == 0 &&
      display.refresh_rate >= 30 && display.refresh_rate <= 240) {
    refresh_hz_ = display.refresh_rate;
  }
}

PictureWindow::~PictureWindow() {
  push_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

bool PictureWindow::make_texture(const WholeFactors& factors) {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               screen_width_px * factors.x, screen_height_px * factors.y);
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_,
                          mode_ == ScaleMode::Integer ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  factors_ = factors;
  mark_rows(0, screen_height_px - 1);
  return true;
}

void PictureWindow::mark_rows(int first, int last, const ChangedColumns* columns,
                              const Picture* picture) {
  if (renderer_) {
    first_stale_ = std::min(first_stale_, first);
    last_stale_ = std::max(last_stale_, last);
    return;
  }
  // Narrowed to the pixels that differ where the surface shows a picture.
  const bool narrowed = columns && picture && picture_;
  scaler_.mark(ChangedRows{first, last + 1}, narrowed ? columns : nullptr);
}

void PictureWindow::upload_stale_rows() {
  if (first_stale_ > last_stale_ || !texture_) return;
  const int fx = factors_.x;
  const int fy = factors_.y;
  const SDL_Rect band{0, first_stale_ * fy, screen_width_px * fx,
                      (last_stale_ - first_stale_ + 1) * fy};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &band, &pixels, &pitch) != 0) return;
  auto* out = static_cast<std::uint8_t*>(pixels);
  for (int y = first_stale_; y <= last_stale_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out);
    const std::uint8_t* in = picture_ ? picture_->data() + pixel_offset(0, y) : nullptr;
    for (int x = 0; x < screen_width_px; ++x) {
      const std::uint32_t colour = in ? colours_[in[x] & 15] : colours_[0];
      std::fill_n(row + static_cast<std::ptrdiff_t>(x) * fx, fx, colour);
    }
    // The same row fy times over: whole-factor enlargement, done here once
    // for the rows that changed rather than by the renderer for all of them.
    for (int copy = 1; copy < fy; ++copy) {
      std::memcpy(out + static_cast<std::ptrdiff_t>(copy) * pitch, out,
                  static_cast<std::size_t>(screen_width_px * fx) * 4);
    }
    out += static_cast<std::ptrdiff_t>(fy) * pitch;
  }
  SDL_UnlockTexture(texture_);
  first_stale_ = screen_height_px;
  last_stale_ = -1;
}

void PictureWindow::set_picture(const Picture* picture, ChangedRows changed,
                                const ChangedColumns* columns) {
  if (!picture || !picture_) {
    // Shown or gone: every row changes.
    if (picture || picture_) mark_rows(0, screen_height_px - 1);
  } else if (!changed.empty()) {
    mark_rows(changed.first, changed.end - 1, columns, picture);
  }
  picture_ = picture;
}

PixelRect PictureWindow::picture_rect() const {
  int w = 0;
  int h = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else {
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  }
  return mode_ == ScaleMode::Integer ? integer_rect(w, h) : letterbox_rect(w, h);
}

WholeFactors PictureWindow::prescale_for(const PixelRect& r) const {
  return mode_ == ScaleMode::Sharp ? sharp_prescale(r, max_factor_) : WholeFactors{1, 1};
}

void PictureWindow::render() {
  if (!renderer_) {
    render_into_surface();
    return;
  }
  const PixelRect r = picture_rect();
  const SDL_Rect destination{r.x, r.y, r.w, r.h};
  const WholeFactors factors = prescale_for(r);
  if (!texture_ || factors != factors_) make_texture(factors);
  upload_stale_rows();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
}

void PictureWindow::show_speed(FrameSpeed speed) {
  speed_shown_ = speed;
  note_shown_.clear();
  show_recording(recording_shown_);
}

void PictureWindow::show_note(const std::string& note) {
  note_shown_ = note;
  show_recording(recording_shown_);
}

void PictureWindow::show_recording(Recording recording) {
  recording_shown_ = recording;
  if (foreign_) return;
  const std::string title = name_ + " - " +
                            (note_shown_.empty() ? speed_text(speed_shown_) : note_shown_) +
                            (recording == Recording::On ? " - recording" : "");
  SDL_SetWindowTitle(window_, title.c_str());
}

void PictureWindow::keep_minimum_size() {
  if (foreign_ || fullscreen()) return;
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w >= minimum_window_size.w && h >= minimum_window_size.h) return;
  SDL_SetWindowSize(window_, std::max(w, minimum_window_size.w),
                    std::max(h, minimum_window_size.h));
}

bool PictureWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void PictureWindow::toggle_fullscreen() {
  if (foreign_) return;
  const bool to_fullscreen = !fullscreen();
  if (SDL_SetWindowFullscreen(window_, to_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  SDL_ShowCursor(to_fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

SDL_Surface* PictureWindow::current_surface() {
  if (push_ && !push_->refused()) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (SDL_Surface* surface = push_->surface_for(w, h)) return surface;
  }
  // The server refused the push's requests, or no image of the new size
  // can be made: the window library's surface from now on.
  push_.reset();
  return SDL_GetWindowSurface(window_);
}

void PictureWindow::push_pieces(const SDL_Rect* rects, int count) {
  if (push_) {
    push_->push(rects, count);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, rects, count);
  }
}

void PictureWindow::render_into_surface() {
  // The server may still be reading what was pushed last.
  if (push_) push_->wait_until_read();
  SDL_Surface* surface = current_surface();
  if (!surface) return;
  if (surface != surface_ || surface->w != surface_size_.w || surface->h != surface_size_.h) {
    // A new surface (the first, or after a resize): laid out again, the
    // bars black, every row scaled and the whole window pushed.
    surface_ = surface;
    surface_size_ = WindowSize{surface->w, surface->h};
    const PixelRect r = mode_ == ScaleMode::Integer ? integer_rect(surface->w, surface->h)
                                                    : letterbox_rect(surface->w, surface->h);
    std::array<std::uint32_t, 16> colours{};
    const std::array<Rgb, 16>& rgb = default_palette_rgb();
    for (std::size_t i = 0; i < colours.size(); ++i) {
      colours[i] = SDL_MapRGB(surface->format, rgb[i].r, rgb[i].g, rgb[i].b);
    }
    scaler_.layout(r, mode_, prescale_for(r), colours);
    scaler_.set_rect_cost(push_rect_cost_px);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    push_whole_ = true;
  }
  if (!scaler_.stale() || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) return;
  scaler_.scale(picture_ ? picture_->data() : nullptr, static_cast<std::uint8_t*>(surface->pixels),
                surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void PictureWindow::present() {
  if (renderer_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  if (push_whole_) {
    if (!push_) {
      SDL_UpdateWindowSurface(window_);
    } else if (const SDL_Surface* surface = push_->surface()) {
      const SDL_Rect whole{0, 0, surface->w, surface->h};
      push_->push(&whole, 1);
    }
  } else if (scaler_.too_many_rects()) {
    // Too many pieces: the band of rows they lie in goes whole.
    const StaleScaler::Rect band = scaler_.band();
    const SDL_Rect rect{band.x, band.y, band.w, band.h};
    push_pieces(&rect, 1);
  } else if (!scaler_.rects().empty()) {
    // Only the pieces the scaler noted go to the display.
    const auto rects = scaler_.rects();
    std::size_t count = 0;
    for (const StaleScaler::Rect& r : rects) push_rects_[count++] = SDL_Rect{r.x, r.y, r.w, r.h};
    push_pieces(push_rects_.data(), static_cast<int>(count));
  }
  push_whole_ = false;
  scaler_.forget_written();
}

void PictureWindow::show_again() {
  push_whole_ = true;
}

bool PictureWindow::read_frame(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  render();
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                width * 4) == 0;
  }
  SDL_Surface* surface = push_ ? push_->surface() : SDL_GetWindowSurface(window_);
  if (!surface) return false;
  width = surface->w;
  height = surface->h;
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                           SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
}

void PictureWindow::targets_lost() {
  mark_rows(0, screen_height_px - 1);
  surface_ = nullptr;  // laid out again at the next frame
}

void PictureWindow::device_lost() {
  // The textures went with the device; the next frame makes a new one.
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  surface_ = nullptr;
}

}  // namespace vtx
