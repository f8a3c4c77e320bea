// The edges of outline boxes drawn in one colour, held back and stored
// together: edges on the same row or the same column that overlap or touch
// are stored once, as one run. Boxes drawn between the same few points
// share most of their edges, so this stores each of those pixels once
// instead of up to three times.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx/canvas.hpp"
#include "gfx/drawing_state.hpp"

namespace vtx {

class OutlineEdges {
 public:
  bool empty() const { return row_count_ == 0 && column_count_ == 0; }
  // No room for one more box: the caller stores the edges before adding it.
  bool full() const { return row_count_ + 2 > edge_capacity || column_count_ + 2 > edge_capacity; }

  // The visible edges of the box with corners p and q, clamped to the
  // viewport: the pixels the box's four clipped edges would set. Not full.
  void add_box(const Viewport& viewport, Point16 p, Point16 q);

  // Stores every edge held, in colour, and holds none.
  void store(Canvas& canvas, Colour colour);

 private:
  // Boxes held at most, and so edges on rows and on columns.
  static constexpr std::size_t box_capacity = 16;
  static constexpr std::size_t edge_capacity = 2 * box_capacity;

  // The pixels from..to (both included) of one row or column, packed as
  // line << 32 | from << 16 | to.
  using Edge = std::uint64_t;

  // Filled up to the counts only: the rest is never read.
  std::array<Edge, edge_capacity> rows_;
  std::array<Edge, edge_capacity> columns_;
  std::size_t row_count_ = 0;
  std::size_t column_count_ = 0;
};

}  // namespace vtx
