// The terminal's picture in the way chosen at start-up: images (sixel or
// kitty) through the pixel presenter, or character cells through the cell
// renderer. One interface for the terminal's main loop.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/graphics_screen.hpp"
#include "platform/terminal/cell_renderer.hpp"
#include "platform/terminal/graphics_choice.hpp"
#include "platform/terminal/pixel_presenter.hpp"

namespace vtx {

class PictureOutput {
 public:
  // fd: the terminal, asked for its size in pixels at each resize; report:
  // what it said at start-up.
  PictureOutput(TerminalPicture kind, ColourMode colours, const TerminalReport& report, int fd);

  TerminalPicture kind() const { return kind_; }
  void resize(int columns, int rows);
  void invalidate();
  // Appends to out what brings the terminal from the last frame to
  // picture, whose rows outside changed are as they were at the last call.
  void render(const Picture& picture, const ChangedRows& changed, std::string& out);

 private:
  TerminalPicture kind_;
  TerminalReport report_;
  int fd_;
  std::optional<PixelPresenter> pixels_;
  std::optional<CellRenderer> cells_;
};

}  // namespace vtx
