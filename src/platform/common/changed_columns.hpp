// Which parts of each changed row changed: the row's 640 pixels in 40
// chunks of 16, one bit a chunk. The handover finds them for the rows the
// picture marked, so that a presenter converts and scales only the chunks
// that changed (a frame's new box edges change a few pixels far apart on
// most of the rows it touches).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/canvas.hpp"

namespace vtx {

inline constexpr int column_chunk_px = 16;
inline constexpr int column_chunks = screen_width_px / column_chunk_px;
static_assert(column_chunks * column_chunk_px == screen_width_px && column_chunks <= 64);
// The chunks of a row, one bit each.
using ColumnChunks = std::uint64_t;
inline constexpr ColumnChunks all_column_chunks = (ColumnChunks{1} << column_chunks) - 1;

// The chunks of row y in which pictures a and b differ (each chunk two
// 8-byte words compared).
inline ColumnChunks differing_chunks(const std::uint8_t* a, const std::uint8_t* b, int y) {
  static_assert(column_chunk_px == 16);
  const std::size_t at = pixel_offset(0, y);
  ColumnChunks chunks = 0;
  for (int c = 0; c < column_chunks; ++c) {
    const std::size_t chunk = at + static_cast<std::size_t>(c * column_chunk_px);
    std::array<std::uint64_t, 4> words{};
    std::memcpy(words.data(), a + chunk, 16);
    std::memcpy(words.data() + 2, b + chunk, 16);
    if (((words[0] ^ words[2]) | (words[1] ^ words[3])) != 0) chunks |= ColumnChunks{1} << c;
  }
  return chunks;
}

struct ChangedColumns {
  // Bit c of rows[y]: pixels 16c .. 16c + 15 of row y changed.
  std::array<ColumnChunks, screen_height_px> rows{};
};

}  // namespace vtx
