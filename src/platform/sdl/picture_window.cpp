// The picture's window.
#include "platform/sdl/picture_window.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/canvas.hpp"
#include "gfx/palette.hpp"
#include "platform/common/speed_control.hpp"

namespace vtx {

namespace {

std::optional<WindowSize> usable_display_size() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
    return std::nullopt;
  }
  return WindowSize{bounds.w, bounds.h};
}

}  // namespace

std::unique_ptr<PictureWindow> PictureWindow::open(const std::string& title, ScaleMode mode) {
  const WindowSize size = initial_window_size(usable_display_size());
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                       size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (!window) return nullptr;
  SDL_SetWindowMinimumSize(window, minimum_window_size.w, minimum_window_size.h);
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  std::unique_ptr<PictureWindow> w(new PictureWindow(window, renderer, mode, title));
  if (!w->make_texture()) return nullptr;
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
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    targets_supported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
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
  if (target_) SDL_DestroyTexture(target_);
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

bool PictureWindow::make_texture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               screen_width_px, screen_height_px);
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_,
                          mode_ == ScaleMode::Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  fill_texture();
  return true;
}

void PictureWindow::fill_texture() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < screen_height_px; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pitch);
    if (!has_picture_) {
      std::fill_n(out, screen_width_px, colours_[0]);
      continue;
    }
    const std::uint8_t* in = picture_.data() + pixel_offset(0, y);
    for (int x = 0; x < screen_width_px; ++x) out[x] = colours_[in[x] & 15];
  }
  SDL_UnlockTexture(texture_);
  target_stale_ = true;
}

void PictureWindow::set_picture(const Picture* picture) {
  has_picture_ = picture != nullptr;
  if (picture) picture_ = *picture;
  fill_texture();
}

PixelRect PictureWindow::picture_rect() const {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return mode_ == ScaleMode::Integer ? integer_rect(w, h) : letterbox_rect(w, h);
}

bool PictureWindow::ensure_target(const WholeFactors& factors) {
  if (target_ && factors == target_factors_) return true;
  if (target_) SDL_DestroyTexture(target_);
  target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              screen_width_px * factors.x, screen_height_px * factors.y);
  if (!target_) return false;
  SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
  target_factors_ = factors;
  target_stale_ = true;
  return true;
}

void PictureWindow::render() {
  const PixelRect r = picture_rect();
  const SDL_Rect destination{r.x, r.y, r.w, r.h};
  SDL_Texture* source = texture_;
  if (mode_ == ScaleMode::Sharp && targets_supported_ &&
      ensure_target(sharp_prescale(r, max_factor_))) {
    if (target_stale_ && SDL_SetRenderTarget(renderer_, target_) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      target_stale_ = false;
    }
    if (!target_stale_) source = target_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &destination);
}

void PictureWindow::show_speed(FrameSpeed speed) {
  speed_shown_ = speed;
  show_recording(recording_shown_);
}

void PictureWindow::show_recording(Recording recording) {
  recording_shown_ = recording;
  const std::string title =
      name_ + " - " + speed_text(speed_shown_) + (recording == Recording::On ? " - recording" : "");
  SDL_SetWindowTitle(window_, title.c_str());
}

void PictureWindow::keep_minimum_size() {
  if (fullscreen()) return;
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
  const bool to_fullscreen = !fullscreen();
  if (SDL_SetWindowFullscreen(window_, to_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  SDL_ShowCursor(to_fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void PictureWindow::targets_lost() {
  target_stale_ = true;
}

void PictureWindow::device_lost() {
  if (target_) SDL_DestroyTexture(target_);
  target_ = nullptr;
  target_factors_ = {0, 0};
  make_texture();
}

}  // namespace vtx
