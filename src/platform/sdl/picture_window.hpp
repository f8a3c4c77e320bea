// The window that shows the picture, in one of two ways decided before
// anything is made for it (renderer_choice.hpp):
// - through the window's own surface (the default): the pixels of the
//   picture that changed are scaled by the project's own scaler into the
//   surface, and only those pieces of the window are pushed to the display;
//   on a local X server with shared memory images, the surface is an image
//   of our own pushed without waiting for the server (shared_memory_push.hpp),
//   else the window library's;
// - through an SDL renderer named by SDL_RENDER_DRIVER: one persistent
//   streaming texture holding the picture enlarged by whole factors
//   (nearest), of which only the changed rows are filled and uploaded
//   again, and the renderer scales it linearly into the 4:3 rectangle.
// Every call belongs on the thread that opened the window.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "platform/common/changed_columns.hpp"
#include "platform/common/host_settings.hpp"
#include "platform/common/presentation_layout.hpp"
#include "platform/common/stale_scaler.hpp"
#include "platform/sdl/shared_memory_push.hpp"

namespace vtx {

class PictureWindow {
 public:
  // Opens a window titled title (the program's name), sized for the usable display; null when no
  // window or renderer can be made.
  static std::unique_ptr<PictureWindow> open(const std::string& title, ScaleMode mode);
  // Draws into a window another program made (a screensaver's), taking it
  // over; its title, size and full-screen state stay that program's. Null
  // when no renderer can be made for it.
  static std::unique_ptr<PictureWindow> adopt(SDL_Window* window, ScaleMode mode);
  ~PictureWindow();
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  // The picture to show from now on (nullptr: nothing shown, black), of
  // which the rows changed have changed since the last call; picture stays
  // valid until the next call.
  // columns, when given, says which chunks of those rows changed, and
  // which pixels of them differ from what the picture held before.
  void set_picture(const Picture* picture, ChangedRows changed,
                   const ChangedColumns* columns = nullptr);
  // Draws the frame into the back buffer, not yet shown.
  void render();
  // Shows what render drew: with the window's surface, only the rows drawn
  // again since the last call.
  void present();
  // The window must be shown whole at the next present (it was uncovered).
  void show_again();
  // Renders and reads the frame back as 0xAARRGGBB, row by row (tests).
  bool read_frame(std::vector<std::uint32_t>& pixels, int& width, int& height);

  // The title: the program's name and the frame speed (or a note in its
  // place), and whether the window is recording. A new speed ends a note.
  void show_speed(FrameSpeed speed);
  enum class Recording : std::uint8_t { Off, On };
  void show_recording(Recording recording);
  // A note where the speed stands, until show_note("") or a new speed.
  void show_note(const std::string& note);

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
  // Null when the picture goes through the window's surface.
  SDL_Renderer* renderer() const { return renderer_; }
  // Whether the surface is pushed through shared memory of our own.
  bool pushes_shared_memory() const { return push_ != nullptr; }
  // The rate at which frames are presented (the display's refresh rate).
  int refresh_hz() const { return refresh_hz_; }

 private:
  PictureWindow(SDL_Window* window, SDL_Renderer* renderer, ScaleMode mode, std::string name);
  // The window shown the way the hint says, decided before anything is made for it.
  static std::unique_ptr<PictureWindow> shown(SDL_Window* window, ScaleMode mode,
                                              const std::string& name, bool foreign);
  // The window with renderer (null: through its surface, when it has one).
  static std::unique_ptr<PictureWindow> made(SDL_Window* window, SDL_Renderer* renderer,
                                             ScaleMode mode, const std::string& name, bool foreign);
  // The surface to draw into now: the push's image at the window's size,
  // else the window library's surface; null when there is none.
  SDL_Surface* current_surface();
  // Sends the pieces rects (count of them) of the surface to the display.
  void push_pieces(const SDL_Rect* rects, int count);
  WholeFactors prescale_for(const PixelRect& r) const;
  void render_into_surface();
  // The texture for the picture enlarged by factors, all its rows stale.
  bool make_texture(const WholeFactors& factors);
  // Rows first to last of the picture (the pixels of them columns names,
  // else all) must be shown again. With columns, picture is the one to be
  // shown: through the surface, where it shows a picture already, only
  // those pixels are scaled again.
  void mark_rows(int first, int last, const ChangedColumns* columns = nullptr,
                 const Picture* picture = nullptr);
  void upload_stale_rows();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool foreign_ = false;  // made by another program
  ScaleMode mode_;
  std::string name_;
  FrameSpeed speed_shown_;
  Recording recording_shown_ = Recording::Off;
  std::string note_shown_;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<SharedMemoryPush> push_;
  WholeFactors factors_{1, 1};  // of texture_
  // The rows of the picture not yet in the texture (none: first > last).
  int first_stale_ = screen_height_px;
  int last_stale_ = -1;
  int max_factor_ = 8;
  int refresh_hz_ = 60;
  std::array<std::uint32_t, 16> colours_{};
  const Picture* picture_ = nullptr;
  // The window's surface, as last laid out (none: lay out again).
  SDL_Surface* surface_ = nullptr;
  WindowSize surface_size_{0, 0};
  // The picture scaled into the surface, and the pieces of it drawn again.
  StaleScaler scaler_;
  bool push_whole_ = false;
  std::array<SDL_Rect, StaleScaler::most_rects> push_rects_{};
};

}  // namespace vtx
