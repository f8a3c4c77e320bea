// Which parts of each changed row changed: the row's 640 pixels in 40
// chunks of 16, one bit a chunk, and of each changed chunk the pixels in it
// that changed (a span from the first to the last). The handover finds
// them for the rows the picture marked, as it copies them, so that a
// presenter converts and scales only the pixels that changed (a frame's
// new box edges change a few pixels far apart on most of the rows it
// touches) without comparing anything again.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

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

// The pixels of a chunk that changed, first << 4 | last (0 .. 15 each).
using ChunkSpan = std::uint8_t;
static_assert(column_chunk_px == 16, "a span keeps a chunk's pixel in four bits");
// All of a chunk's pixels.
inline constexpr ChunkSpan whole_chunk_span = column_chunk_px - 1;

// The span that takes in the spans a and b.
inline ChunkSpan joined_spans(ChunkSpan a, ChunkSpan b) {
  return static_cast<ChunkSpan>(std::min(a >> 4, b >> 4) << 4 | std::max(a & 15, b & 15));
}

// The pixels in which the 16-byte chunks at a and b differ, as a span;
// none: nullopt. With sixteen bytes compared at once, the lowest and the
// highest bit of the mask of differing bytes; else eight pixels at a time:
// the lowest differing byte of the first half (on a little-endian machine
// byte i is bits 8i .. 8i + 7) is the first pixel, the highest of the
// second half the last.
inline std::optional<ChunkSpan> differing_span(const std::uint8_t* a, const std::uint8_t* b) {
#if defined(__SSE2__)
  const __m128i wa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i wb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const auto differing =
      static_cast<std::uint32_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(wa, wb)) & 0xFFFF);
  if (differing == 0) return std::nullopt;
  return static_cast<ChunkSpan>(std::countr_zero(differing) << 4 |
                                (31 - std::countl_zero(differing)));
#else
  if constexpr (std::endian::native == std::endian::little) {
    std::array<std::uint64_t, 2> wa{};
    std::array<std::uint64_t, 2> wb{};
    std::memcpy(wa.data(), a, column_chunk_px);
    std::memcpy(wb.data(), b, column_chunk_px);
    const std::uint64_t low = wa[0] ^ wb[0];
    const std::uint64_t high = wa[1] ^ wb[1];
    if ((low | high) == 0) return std::nullopt;
    const int first = low != 0 ? std::countr_zero(low) / 8 : 8 + std::countr_zero(high) / 8;
    const int last = high != 0 ? 15 - std::countl_zero(high) / 8 : 7 - std::countl_zero(low) / 8;
    return static_cast<ChunkSpan>(first << 4 | last);
  }
  int first = 0;
  while (first < column_chunk_px && a[first] == b[first]) ++first;
  if (first == column_chunk_px) return std::nullopt;
  int last = column_chunk_px - 1;
  while (a[last] == b[last]) --last;
  return static_cast<ChunkSpan>(first << 4 | last);
#endif
}

struct ChangedColumns {
  // Bit c of rows[y]: pixels 16c .. 16c + 15 of row y changed.
  std::array<ColumnChunks, screen_height_px> rows{};
  // Of each chunk whose bit is set, the pixels in it that changed (of the
  // others nothing: they are set anew when their bit is).
  std::array<std::array<ChunkSpan, column_chunks>, screen_height_px> spans{};

  // Pixels span of chunk c of row y changed, besides what was noted.
  void note(int y, int c, ChunkSpan span) {
    const auto row = static_cast<std::size_t>(y);
    const auto at = static_cast<std::size_t>(c);
    const ColumnChunks bit = ColumnChunks{1} << c;
    spans[row][at] = (rows[row] & bit) != 0 ? joined_spans(spans[row][at], span) : span;
    rows[row] |= bit;
  }
  // What from notes of row y, besides what this notes.
  void add_row(const ChangedColumns& from, int y) {
    const auto row = static_cast<std::size_t>(y);
    for (ColumnChunks bits = from.rows[row]; bits != 0; bits &= bits - 1) {
      const int c = std::countr_zero(bits);
      note(y, c, from.spans[row][static_cast<std::size_t>(c)]);
    }
  }
  // Every pixel of row y changed.
  void note_whole_row(int y) {
    const auto row = static_cast<std::size_t>(y);
    rows[row] = all_column_chunks;
    spans[row].fill(whole_chunk_span);
  }
};

// The chunks of row y in which picture to differs from picture from, each
// copied from from and noted in changed with the pixels that differ: to
// then equals from along the row, and only what changed was written (a
// frame changes a few chunks of most rows it marks).
inline ColumnChunks copy_differing_chunks(std::uint8_t* to, const std::uint8_t* from, int y,
                                          ChangedColumns& changed) {
  const std::size_t at = pixel_offset(0, y);
  ColumnChunks chunks = 0;
  for (int c = 0; c < column_chunks; ++c) {
    const std::size_t chunk = at + static_cast<std::size_t>(c * column_chunk_px);
    const std::optional<ChunkSpan> span = differing_span(to + chunk, from + chunk);
    if (!span) continue;
    std::memcpy(to + chunk, from + chunk, column_chunk_px);
    changed.note(y, c, *span);
    chunks |= ColumnChunks{1} << c;
  }
  return chunks;
}

}  // namespace vtx
