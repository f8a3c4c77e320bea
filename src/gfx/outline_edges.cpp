// Holding outline box edges, and storing them merged.
#include "gfx/outline_edges.hpp"

#include <algorithm>
#include <cassert>

namespace vtx {
namespace {

struct Run {
  int line;
  int from;
  int to;
};

std::uint64_t edge_of(int line, int from, int to) {
  assert(line >= 0 && from >= 0 && from <= to);
  return std::uint64_t{static_cast<std::uint32_t>(line)} << 32 |
         std::uint64_t{static_cast<std::uint32_t>(from)} << 16 | static_cast<std::uint32_t>(to);
}

Run run_of(std::uint64_t edge) {
  return Run{static_cast<int>(edge >> 32), static_cast<int>((edge >> 16) & 0xFFFFu),
             static_cast<int>(edge & 0xFFFFu)};
}

// Joins the edges on one line whose pixels overlap or touch, into runs
// that neither overlap nor touch. Each edge takes in every run it touches
// (joining two edges that touch only through a third as well), then
// becomes a run itself. The runs take the place of the edges, packed as
// they are (so that each is stored and loaded whole); returns how many are
// left at the front. No sorting: a frame holds a few dozen edges on a
// handful of lines.
std::size_t merge(std::uint64_t* edges, std::size_t count) {
  std::uint64_t* const runs = edges;  // run k is never beyond edge k
  std::size_t merged = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Run edge = run_of(edges[i]);
    std::size_t k = 0;
    while (k < merged) {
      const Run run = run_of(runs[k]);
      if (run.line != edge.line || edge.from > run.to + 1 || run.from > edge.to + 1) {
        ++k;
        continue;
      }
      edge.from = std::min(edge.from, run.from);
      edge.to = std::max(edge.to, run.to);
      runs[k] = runs[--merged];
    }
    runs[merged++] = edge_of(edge.line, edge.from, edge.to);
  }
  return merged;
}

std::size_t rows_of(const Run& column) {
  return static_cast<std::size_t>(column.to - column.from) + 1;
}

// Two columns, the rows they share in one pass down both.
void store_two_columns(Canvas& canvas, const Run& a, const Run& b, Colour colour) {
  const int top = std::max(a.from, b.from);
  const int bottom = std::min(a.to, b.to);
  if (top > bottom) {
    canvas.store_column(pixel_offset(a.line, a.from), rows_of(a), colour);
    canvas.store_column(pixel_offset(b.line, b.from), rows_of(b), colour);
    return;
  }
  canvas.store_column_pair(pixel_offset(a.line, top), pixel_offset(b.line, top),
                           static_cast<std::size_t>(bottom - top) + 1, colour);
  for (const Run& c : {a, b}) {
    if (c.from < top) {
      canvas.store_column(pixel_offset(c.line, c.from), static_cast<std::size_t>(top - c.from),
                          colour);
    }
    if (c.to > bottom) {
      canvas.store_column(pixel_offset(c.line, bottom + 1), static_cast<std::size_t>(c.to - bottom),
                          colour);
    }
  }
}

}  // namespace

void OutlineEdges::add_box(const Viewport& viewport, Point16 p, Point16 q) {
  assert(!full());
  const PixelArea box = viewport.clamp(p, q);
  if (box.empty()) return;
  // Clipping an axis-parallel edge moves its ends along its own line, so
  // an edge whose line is visible is its clamped span.
  for (const std::int16_t y : {p.y, q.y}) {
    if (viewport.contains_row(y)) rows_[row_count_++] = edge_of(y, box.left, box.right);
  }
  for (const std::int16_t x : {p.x, q.x}) {
    if (viewport.contains_column(x)) columns_[column_count_++] = edge_of(x, box.top, box.bottom);
  }
}

void OutlineEdges::store(Canvas& canvas, Colour colour) {
  const std::size_t row_runs = merge(rows_.data(), row_count_);
  for (std::size_t i = 0; i < row_runs; ++i) {
    const Run row = run_of(rows_[i]);
    canvas.store_span(pixel_offset(row.from, row.line),
                      static_cast<std::size_t>(row.to - row.from) + 1, colour);
  }
  // The columns two at a time: a store into each of two lines of the
  // picture costs little more than into one.
  const std::size_t column_runs = merge(columns_.data(), column_count_);
  std::size_t i = 0;
  for (; i + 1 < column_runs; i += 2) {
    store_two_columns(canvas, run_of(columns_[i]), run_of(columns_[i + 1]), colour);
  }
  if (i < column_runs) {
    const Run column = run_of(columns_[i]);
    canvas.store_column(pixel_offset(column.line, column.from), rows_of(column), colour);
  }
  row_count_ = 0;
  column_count_ = 0;
}

}  // namespace vtx
