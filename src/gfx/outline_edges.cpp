// Holding outline box edges, and storing them merged.
#include "gfx/outline_edges.hpp"

#include <algorithm>
#include <cassert>

namespace vtx {
namespace {

// Sorts the edges by line and start (an insertion sort: a frame holds a few
// dozen at most), then calls store(line, from, to) once for each set of
// edges on one line whose pixels join up.
template <typename Edge, typename Store>
void merge_and_store(Edge* edges, std::size_t count, Store store) {
  for (std::size_t i = 1; i < count; ++i) {
    const Edge held = edges[i];
    std::size_t j = i;
    for (; j > 0 && (edges[j - 1].line > held.line ||
                     (edges[j - 1].line == held.line && edges[j - 1].from > held.from));
         --j) {
      edges[j] = edges[j - 1];
    }
    edges[j] = held;
  }
  std::size_t i = 0;
  while (i < count) {
    Edge run = edges[i];
    for (++i; i < count && edges[i].line == run.line && edges[i].from <= run.to + 1; ++i) {
      run.to = std::max(run.to, edges[i].to);
    }
    store(run);
  }
}

}  // namespace

void OutlineEdges::add_box(const Viewport& viewport, Point16 p, Point16 q) {
  assert(!full());
  const auto left = std::max(std::min(p.x, q.x), viewport.xmin);
  const auto right = std::min(std::max(p.x, q.x), viewport.xmax);
  const auto top = std::max(std::min(p.y, q.y), viewport.ymin);
  const auto bottom = std::min(std::max(p.y, q.y), viewport.ymax);
  if (left > right || top > bottom) return;
  // Clipping an axis-parallel edge moves its ends along its own line, so
  // an edge whose line is visible is its clamped span.
  for (const std::int16_t y : {p.y, q.y}) {
    if (y >= viewport.ymin && y <= viewport.ymax) rows_[row_count_++] = Edge{y, left, right};
  }
  for (const std::int16_t x : {p.x, q.x}) {
    if (x >= viewport.xmin && x <= viewport.xmax) columns_[column_count_++] = Edge{x, top, bottom};
  }
}

void OutlineEdges::store(Canvas& canvas, Colour colour) {
  merge_and_store(rows_.data(), row_count_, [&](const auto& row) {
    canvas.store_span(pixel_offset(row.from, row.line),
                      static_cast<std::size_t>(row.to - row.from) + 1, colour);
  });
  merge_and_store(columns_.data(), column_count_, [&](const auto& column) {
    canvas.store_column(pixel_offset(column.line, column.from),
                        static_cast<std::size_t>(column.to - column.from) + 1, colour);
  });
  row_count_ = 0;
  column_count_ = 0;
}

}  // namespace vtx
