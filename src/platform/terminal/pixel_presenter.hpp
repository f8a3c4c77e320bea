// Shows the 640 x 350 picture as real pixels on a terminal that takes
// images (sixel or the kitty graphics protocol): scaled to 4:3 in the
// terminal's pixel area, centred, encoded by the chafa library. A frame is
// sent only when the picture changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "platform/terminal/chafa_handles.hpp"
#include "platform/terminal/terminal_probe.hpp"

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
// the last row, since an image that reaches it scrolls the screen.
PixelLayout pixel_layout_for(PixelProtocol protocol, int columns, int rows, CellPixels cell);

class PixelPresenter {
 public:
  explicit PixelPresenter(PixelProtocol protocol);

  // Takes a new terminal size; the next frame is drawn whole.
  void resize(int columns, int rows, CellPixels cell);
  // The next frame is drawn whole (after the terminal was disturbed).
  void invalidate() { full_ = true; }
  const PixelLayout& layout() const { return layout_; }

  // Appends to out the image of picture, or nothing when the terminal
  // shows it already.
  void render(const Picture& picture, std::string& out);

 private:
  void scale(const Picture& picture);

  PixelProtocol protocol_;
  PixelLayout layout_;
  bool full_ = true;
  // The picture columns and rows that each image column and row stands for.
  struct Span {
    int first = 0;
    int count = 1;
  };
  std::vector<Span> columns_;
  std::vector<Span> rows_;
  bool one_column_each_ = true;
  std::vector<std::uint32_t> rgba_;  // the scaled image, one RGBA word a pixel
  ChafaTermInfoHandle term_info_;
  ChafaCanvasHandle canvas_;
  Picture previous_{};
};

}  // namespace vtx
