// Which parts of each changed row changed: the row's 640 pixels in 40
// chunks of 16, one bit a chunk. The handover finds them for the rows the
// picture marked, so that a presenter converts and scales only the chunks
// that changed (a frame's new box edges change a few pixels far apart on
// most of the rows it touches).
#pragma once

#include <array>
#include <cstdint>

#include "gfx/canvas.hpp"

namespace vtx {

inline constexpr int column_chunk_px = 16;
inline constexpr int column_chunks = screen_width_px / column_chunk_px;
static_assert(column_chunks * column_chunk_px == screen_width_px && column_chunks <= 64);
// The chunks of a row, one bit each.
using ColumnChunks = std::uint64_t;
inline constexpr ColumnChunks all_column_chunks = (ColumnChunks{1} << column_chunks) - 1;

struct ChangedColumns {
  // Bit c of rows[y]: pixels 16c .. 16c + 15 of row y changed.
  std::array<ColumnChunks, screen_height_px> rows{};
};

}  // namespace vtx
