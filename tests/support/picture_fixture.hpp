// The screens the tests draw on: a screen of its own on the heap (its
// picture is 224 000 bytes), in text mode as at program start or switched
// to the picture mode by the real mode switch, alone or with the console
// that writes on it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/console.hpp"
#include "console/screen_mode.hpp"
#include "gfx/graphics_screen.hpp"
#include "runtime/host.hpp"

namespace vtx::test {

class SilentBell final : public Bell {
 public:
  void ring() override {}
};

enum class ScreenStart : std::uint8_t { TextMode, PictureMode };

// A screen with its console. The console rings bell, or a silent one.
class PictureFixture {
 public:
  explicit PictureFixture(ScreenStart start = ScreenStart::PictureMode, Bell* bell = nullptr)
      : console_(screen_->canvas, bell != nullptr ? *bell : silent_) {
    if (start == ScreenStart::PictureMode) set_screen_mode(*screen_, console_, 9);
  }
  ~PictureFixture() = default;
  PictureFixture(const PictureFixture&) = delete;
  PictureFixture& operator=(const PictureFixture&) = delete;

  GraphicsScreen& screen() { return *screen_; }
  Console& console() { return console_; }

 private:
  std::unique_ptr<GraphicsScreen> screen_ = std::make_unique<GraphicsScreen>();
  SilentBell silent_;
  Console console_;
};

// A screen alone; its console's part of the mode switch is dropped.
inline std::unique_ptr<GraphicsScreen> new_screen(ScreenStart start = ScreenStart::PictureMode) {
  auto screen = std::make_unique<GraphicsScreen>();
  if (start == ScreenStart::PictureMode) {
    SilentBell bell;
    Console console(screen->canvas, bell);
    set_screen_mode(*screen, console, 9);
  }
  return screen;
}

// A screen in the picture mode that shows the given picture, for reading
// it back (a host's last picture, say).
inline std::unique_ptr<GraphicsScreen> screen_showing(const Picture& picture) {
  auto screen = new_screen();
  screen->canvas.pixels = picture;
  return screen;
}

// Whether every pixel of rows first_row .. end_row - 1 has the colour.
inline bool rows_are(const GraphicsScreen& screen, int first_row, int end_row, Colour colour) {
  const auto* const begin = screen.canvas.pixels.begin();
  return std::all_of(begin + static_cast<std::ptrdiff_t>(pixel_offset(0, first_row)),
                     begin + static_cast<std::ptrdiff_t>(pixel_offset(0, end_row)),
                     [colour](std::uint8_t c) { return c == colour; });
}

}  // namespace vtx::test
