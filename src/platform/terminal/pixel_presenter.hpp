// Shows the 640 x 350 picture as real pixels on a terminal that takes
// images (sixel or the kitty graphics protocol): scaled to 4:3 in the
// terminal's pixel area, centred. A kitty terminal gets an image of at
// most the picture's size and scales it to the cells it is placed on
// (its own pixels for every frame edit stay few). The scaled image is kept; each frame
// rescales only the picture rows that changed and sends only the
// rectangle of image pixels that differ from what the terminal shows: a
// sixel image of those whole cell rows and columns, or an edit of that
// rectangle of the kitty image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "platform/terminal/kitty_image.hpp"
#include "platform/terminal/sixel_image.hpp"
#include "platform/terminal/terminal_probe.hpp"
#include "platform/terminal/tmux_passthrough.hpp"
#include "runtime/changed_rows.hpp"

namespace vtx {

enum class PixelProtocol : std::uint8_t { Kitty, Sixel };

// Where the image lies: its top-left cell (0-based) and its size.
struct PixelLayout {
  int left = 0;
  int top = 0;
  int width_px = 0;
  int height_px = 0;
  friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// The largest 4:3 image that fits the terminal; a sixel image keeps off
// the last row, since an image that reaches it scrolls the screen; a
// kitty image covers whole cells, its 4:3 to the nearest column.
PixelLayout pixel_layout_for(PixelProtocol protocol, int columns, int rows, CellPixels cell);

class PixelPresenter {
 public:
  explicit PixelPresenter(PixelProtocol protocol);

  // Takes a new terminal size; the next frame is drawn whole.
  void resize(int columns, int rows, CellPixels cell);
  // The next frame is drawn whole (after the terminal was disturbed).
  void invalidate() { full_ = true; }
  // Inside tmux: the next frame sends the whole image again, with nothing
  // cleared first, since tmux may have drawn the pane over it (after a
  // resize of another pane, a refresh of its client). Whether it will.
  bool refresh_still() {
    resend_ = pane_.has_value() && layout_.width_px > 0;
    return resend_;
  }
  const PixelLayout& layout() const { return layout_; }

  // Appends to out what brings the terminal's image up to picture, whose
  // rows outside changed are as they were at the last call; nothing when
  // the terminal shows it already.
  void render(const Picture& picture, const ChangedRows& changed, std::string& out);

  // Inside tmux: the images go to the terminal outside through tmux's
  // passthrough, placed where the pane (its top-left cell at pane) is.
  void reach_through_tmux(OutsideCell pane) { pane_ = pane; }

  // The image pixels sent by the last render (empty: none).
  const PixelRect& last_sent() const { return sent_; }

 private:
  // Scales the changed rows into image_; the rectangle of image pixels
  // that now differ from before.
  PixelRect scale(const Picture& picture, const ChangedRows& changed);
  void scale_row(const Picture& picture, std::size_t image_row);
  void send_sixel(PixelRect rect, std::string& out);
  void send_kitty(PixelRect rect, bool whole, std::string& out);
  void move_to_cell(int column, int row, std::string& out) const;

  PixelProtocol protocol_;
  PixelLayout layout_;
  CellPixels cell_;
  // The image's own size: the layout's, but a kitty image is at most the
  // picture's (the terminal scales it up to the layout).
  int image_width_ = 0;
  int image_height_ = 0;
  bool full_ = true;
  bool resend_ = false;  // the next frame sends the whole image again
  // The picture columns and rows that each image column and row stands for.
  struct Span {
    int first = 0;
    int count = 1;
  };
  std::vector<Span> columns_;
  std::vector<Span> rows_;
  bool one_column_each_ = true;
  std::vector<std::uint8_t> image_;  // the scaled image, a colour number a pixel
  std::vector<std::uint8_t> row_;    // one image row being scaled
  std::vector<std::uint8_t> rgb_;    // the kitty rectangle, 3 bytes a pixel
  SixelImage sixel_;
  KittyImage kitty_;
  PixelRect sent_;
  std::optional<OutsideCell> pane_;
  std::string wrapped_;  // an image to be wrapped for tmux
};

}  // namespace vtx
