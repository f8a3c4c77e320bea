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
  // Inside tmux: images go through tmux's passthrough to the pane's place.
  void reach_through_tmux(OutsideCell pane) {
    if (pixels_) pixels_->reach_through_tmux(pane);
  }
  void resize(int columns, int rows);
  void invalidate();
  // Whether the still picture is sent again at the next render (images
  // passed through tmux, which draws over them when it redraws the pane).
  bool refresh_still() { return pixels_ && pixels_->refresh_still(); }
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
