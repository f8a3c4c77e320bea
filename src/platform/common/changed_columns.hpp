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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/canvas.hpp"

namespace vtx {

inline constexpr int column_chunk_px = 16;
inline constexpr int column_chunks = screen_width_px / column_chunk_px;
static_assert(column_chunks * column_chunk_px == screen_width_px && column_chunks <= 64);
// The chunks of a row, one bit each.
using ColumnChunks = std::uint64_t;
inline constexpr ColumnChunks all_column_chunks = (ColumnChunks{1} << column_chunks) - 1;

// Whether the 16-byte chunks at a and b differ: one compare of sixteen
// bytes where the machine has it, else two 8-byte words.
inline bool chunks_differ(const std::uint8_t* a, const std::uint8_t* b) {
  static_assert(column_chunk_px == 16);
#if defined(__SSE2__)
  const __m128i wa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i wb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(wa, wb)) != 0xFFFF;
#else
  std::array<std::uint64_t, 4> words{};
  std::memcpy(words.data(), a, 16);
  std::memcpy(words.data() + 2, b, 16);
  return ((words[0] ^ words[2]) | (words[1] ^ words[3])) != 0;
#endif
}

// The chunks of row y in which pictures a and b differ.
inline ColumnChunks differing_chunks(const std::uint8_t* a, const std::uint8_t* b, int y) {
  const std::size_t at = pixel_offset(0, y);
  ColumnChunks chunks = 0;
  for (int c = 0; c < column_chunks; ++c) {
    const std::size_t chunk = at + static_cast<std::size_t>(c * column_chunk_px);
    if (chunks_differ(a + chunk, b + chunk)) chunks |= ColumnChunks{1} << c;
  }
  return chunks;
}

// The chunks of row y in which picture to differs from picture from, each
// copied from from: to then equals from along the row, and only what
// changed was written (a frame changes a few chunks of most rows it marks).
inline ColumnChunks copy_differing_chunks(std::uint8_t* to, const std::uint8_t* from, int y) {
  const std::size_t at = pixel_offset(0, y);
  ColumnChunks chunks = 0;
  for (int c = 0; c < column_chunks; ++c) {
    const std::size_t chunk = at + static_cast<std::size_t>(c * column_chunk_px);
    if (!chunks_differ(to + chunk, from + chunk)) continue;
    std::memcpy(to + chunk, from + chunk, column_chunk_px);
    chunks |= ColumnChunks{1} << c;
  }
  return chunks;
}

struct ChangedColumns {
  // Bit c of rows[y]: pixels 16c .. 16c + 15 of row y changed.
  std::array<ColumnChunks, screen_height_px> rows{};
};

}  // namespace vtx
