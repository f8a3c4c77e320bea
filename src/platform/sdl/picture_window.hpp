// The window that shows the picture: an SDL window and renderer, one
// persistent streaming texture filled through the palette's 16 colours, and
// for sharp scaling a render target holding the picture enlarged by whole
// factors. Every call belongs on the thread that opened the window.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/graphics_screen.hpp"
#include "platform/common/host_settings.hpp"
#include "platform/sdl/presentation_layout.hpp"

namespace vtx {

class PictureWindow {
 public:
  // Opens a window titled title (the program's name), sized for the usable display; null when no
  // window or renderer can be made.
  static std::unique_ptr<PictureWindow> open(const std::string& title, ScaleMode mode);
  ~PictureWindow();
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  // Puts a new picture into the texture (nullptr: nothing shown, black).
  void set_picture(const Picture* picture);
  // Draws the frame into the back buffer, not yet shown.
  void render();
  void present() { SDL_RenderPresent(renderer_); }

  // The title: the program's name and the frame speed, and whether the
  // window is recording.
  void show_speed(FrameSpeed speed);
  enum class Recording : std::uint8_t { Off, On };
  void show_recording(Recording recording);

  void toggle_fullscreen();
  // After a resize: a window made smaller than the smallest size (where no
  // window manager keeps to the size hints) grows back to it.
  void keep_minimum_size();
  bool fullscreen() const;
  // The renderer lost its render targets, or the device and all textures.
  void targets_lost();
  void device_lost();

  // Where the picture is shown in the output, in output pixels.
  PixelRect picture_rect() const;

  Uint32 window_id() const { return SDL_GetWindowID(window_); }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // The rate at which frames are presented (the display's refresh rate).
  int refresh_hz() const { return refresh_hz_; }

 private:
  PictureWindow(SDL_Window* window, SDL_Renderer* renderer, ScaleMode mode, std::string name);
  bool make_texture();
  void fill_texture();
  bool ensure_target(const WholeFactors& factors);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  ScaleMode mode_;
  std::string name_;
  FrameSpeed speed_shown_;
  Recording recording_shown_ = Recording::Off;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* target_ = nullptr;
  WholeFactors target_factors_{0, 0};
  bool target_stale_ = true;
  bool targets_supported_ = false;
  int max_factor_ = 8;
  int refresh_hz_ = 60;
  std::array<std::uint32_t, 16> colours_{};
  Picture picture_{};
  bool has_picture_ = false;
};

}  // namespace vtx
