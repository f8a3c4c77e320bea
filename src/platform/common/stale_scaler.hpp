// Keeps the picture scaled into 32-bit output pixels (an SDL surface's, a
// web page's own buffer) and scales again only its stale pixels: of each
// changed 16-pixel chunk only the pixels that the one who marks it says
// differ from the picture the output shows (a frame's box edges change a
// few pixels far apart on most of the rows it touches). Each stale picture
// row is scaled across once, and the output rows that show it copy or blend
// it (a row that repeats the one above copies that). It notes a few
// rectangles of the output around what it wrote, so that a presenter hands
// on little more than the changes: by default neighbouring rows together
// while a row adds few chunks, each as wide as the pixels written at its
// ends; given what a rectangle costs the presenter in pixels, the pieces of
// each picture row's output rows joined into rectangles that each take in
// no more than that beside what was written (fewer pixels where lines
// slant).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/canvas.hpp"
#include "platform/common/across_shuffles.hpp"
#include "platform/common/changed_columns.hpp"
#include "platform/common/picture_scaler.hpp"
#include "runtime/changed_rows.hpp"

namespace vtx {

class StaleScaler {
 public:
  // A rectangle of the output, in output pixels.
  struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
  };
  static_assert(sizeof(Rect) == 4 * sizeof(std::int32_t));  // a page reads them as numbers
  // The rectangles noted at the most; more than these: band() instead.
  static constexpr std::size_t most_rects = 1024;

  // Lays the picture out in target (in output pixels) with mode and
  // prescale (as PictureScaler does), its colours the 16 words colours
  // (four 8-bit channels, in the output's order). Every pixel is stale.
  void layout(const PixelRect& target, ScaleMode mode, WholeFactors prescale,
              const std::array<std::uint32_t, 16>& colours);
  const PixelRect& target() const { return scaler_.target(); }

  // What handing on one more rectangle costs the presenter, in pixels of
  // rectangle (0, the start: the rectangles follow the chunks instead).
  // With a cost, the pieces written join into a rectangle while the pixels
  // it takes in beside them stay within that cost, so that the rectangles
  // cost least together, pixels and requests.
  void set_rect_cost(int pixels) { rect_cost_px_ = pixels; }

  // Every pixel of the picture must be scaled again.
  void mark_all();
  // Rows rows of the picture changed: the pixels of them that columns
  // names (the chunks and their spans; every pixel when null) differ from
  // what the output shows, and become stale.
  void mark(ChangedRows rows, const ChangedColumns* columns);
  bool stale() const { return first_stale_ <= last_stale_; }

  // Writes every output pixel that shows a stale pixel of picture (640 x
  // 350 bytes, the colour in the low 4 bits; nullptr: the first colour)
  // into out, the output's pixel (0, 0), pitch its bytes a row, and notes
  // the rectangles. Nothing is stale afterwards.
  void scale(const std::uint8_t* picture, std::uint8_t* out, int pitch);

  // The rectangles around what scale wrote since forget_written; empty
  // when more than most_rects were needed.
  std::span<const Rect> rects() const {
    return {rects_.data(), rect_count_ <= most_rects ? rect_count_ : 0};
  }
  bool too_many_rects() const { return rect_count_ > most_rects; }
  // The target's width over the output rows written since forget_written.
  Rect band() const;
  void forget_written();

 private:
  // Scales the stale pixels of output rows rows into out, noting the
  // rectangles along the chunks (without a cost of a rectangle).
  void scale_down(const std::uint8_t* picture, ChangedRows rows, std::uint8_t* out, int pitch);
  // With a cost of a rectangle: a run of the output columns x0 .. x1 - 1
  // that show a row of the picture, of which written pixels a row were
  // written.
  struct RowRun {
    int x0 = 0;
    int x1 = 0;
    int written = 0;
    std::uint8_t slot = 0;  // the open rectangle it went on
  };
  static constexpr std::uint8_t no_slot = 0xFF;
  // Notes the runs of a row of the picture, shown in output rows rows, in
  // the open rectangles; rows of the picture come top to bottom, runs left
  // to right.
  void note_runs(ChangedRows rows);
  // Puts run on an open rectangle (one of those of the runs above it
  // first), or on one of its own; returns the slot.
  std::uint8_t note_run(ChangedRows rows, const RowRun& run, std::span<const RowRun> above);
  // Whether the open rectangle i can take run in; the best so far, of the
  // fewest pixels added, in best and best_added.
  bool weigh(std::size_t i, ChangedRows rows, const RowRun& run, std::size_t& best,
             std::int64_t& best_added) const;
  // The pixels of run written in rows that r does not reach yet.
  static std::int64_t written_in(const Rect& r, const RowRun& run, ChangedRows rows);
  void add_rect(const Rect& r);
  // Closes the open rectangle at, moving it to the rectangles noted.
  void close_open(std::size_t at);
  // Output columns x0 .. x1 - 1 that show stale pixels of a picture row.
  struct Piece {
    int x0 = 0;
    int x1 = 0;
  };
  // Picture row y scaled across, at the target's first column: in the
  // output (out, pitch bytes a row) where every picture row has an output
  // row that shows it alone, else in across_.
  std::uint32_t* across_row(int y, std::uint8_t* out, int pitch) {
    if (across_in_output_) {
      return reinterpret_cast<std::uint32_t*>(
                 out +
                 static_cast<std::ptrdiff_t>(alone_rows_[static_cast<std::size_t>(y)]) * pitch) +
             scaler_.target().x;
    }
    return across_.data() + static_cast<std::ptrdiff_t>(y) * scaler_.target().w;
  }

  PictureScaler scaler_;
  AcrossShuffles shuffles_;  // scaling across, where the machine has them
  std::array<std::uint32_t, 16> colours_{};
  // Each row of the picture scaled across (the target's width a row), of
  // which only the stale pixels are scaled again: the output rows that
  // show each picture row alone, where every row has one (sharp scaling
  // that enlarges, integer scaling), else rows of their own here. In the
  // output they are written once and nothing else is kept.
  std::vector<std::uint32_t> across_;
  bool across_in_output_ = false;
  // The rows of the picture with stale pixels (none: first > last).
  int first_stale_ = screen_height_px;
  int last_stale_ = -1;
  // The stale chunks of each picture row, and of each stale chunk the span
  // of its pixels to scale again.
  ChangedColumns stale_;
  // The pieces of each stale picture row, left to right, found once in
  // scale for all the output rows that show the row (none elsewhere).
  std::array<std::array<Piece, column_chunks>, screen_height_px> pieces_{};
  std::array<std::uint8_t, screen_height_px> piece_counts_{};
  // The output columns that show each chunk of the picture's columns, and
  // each of its columns.
  std::array<ChangedRows, column_chunks> chunk_columns_{};
  std::array<ChangedRows, screen_width_px> pixel_columns_{};
  // The output rows that show each row of the picture, and the first of
  // them that shows it alone (none: -1).
  std::array<ChangedRows, screen_height_px> row_outputs_{};
  std::array<int, screen_height_px> alone_rows_{};
  ChangedRows written_rows_;  // output rows written since forget_written
  std::array<Rect, most_rects> rects_{};
  std::size_t rect_count_ = 0;
  // The rectangles still growing while rect_cost_px_ > 0, each with the
  // pixels written in it.
  struct OpenRect {
    Rect rect;
    std::int64_t written = 0;
  };
  static constexpr std::size_t most_open = 32;  // the bits of a word
  std::array<OpenRect, most_open> open_{};
  // The first and one past the last column of each (what a run is
  // compared with first).
  std::array<int, most_open> open_left_{};
  std::array<int, most_open> open_right_{};
  std::size_t open_count_ = 0;
  // The runs of the row being noted and of the row before, in turn.
  std::array<std::array<RowRun, column_chunks>, 2> run_rows_{};
  std::array<std::size_t, 2> run_counts_{};
  std::size_t current_runs_ = 0;
  int rect_cost_px_ = 0;
};

}  // namespace vtx
