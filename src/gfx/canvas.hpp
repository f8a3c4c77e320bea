// The picture itself: 640 x 350 pixels of one byte each, and the primitives
// that store into it. Every store into the picture goes through one of them:
// single pixels, spans along a row, columns down the rows, and the move of
// whole rows (plot_pixel and fill_span address pixels by x and y).
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/changed_rows.hpp"

namespace vtx {

inline constexpr int screen_width_px = 640;
inline constexpr int screen_height_px = 350;
inline constexpr int screen_pixel_count = screen_width_px * screen_height_px;
static_assert(screen_height_px == picture_rows);

// A colour index 0..15, stored one byte per pixel.
using Colour = std::uint8_t;

// The picture's bytes, row by row from the top, as the hosts copy them out.
using Picture = std::array<std::uint8_t, screen_pixel_count>;

// The place of pixel (x, y) in the picture; x may be screen_width_px and y
// screen_height_px for an end position. Computed in size_t, so the row
// product can neither overflow nor be widened after the fact.
constexpr std::size_t pixel_offset(int x, int y) {
  assert(x >= 0 && x <= screen_width_px && y >= 0 && y <= screen_height_px);
  return static_cast<std::size_t>(y) * std::size_t{screen_width_px} + static_cast<std::size_t>(x);
}

// Stores count (16 or more) bytes of colour from pixel: a memset, called
// rather than inlined into every short store below.
void store_long_run(std::uint8_t* pixel, std::size_t count, Colour colour);

// Stores rows spans of width bytes of colour, screen_width_px apart, from
// pixel: a memset a row.
void store_rectangle(std::uint8_t* pixel, std::size_t width, std::size_t rows, Colour colour);

// Stores count bytes of colour from pixel. Short runs, the common case of
// sloped lines, are written as two overlapping word stores instead of a
// call of memset.
inline void store_run(std::uint8_t* pixel, std::size_t count, Colour colour) {
  if (count >= 16) {
    store_long_run(pixel, count, colour);
    return;
  }
  const std::uint64_t word = 0x0101010101010101ull * colour;
  if (count >= 8) {
    std::memcpy(pixel, &word, 8);
    std::memcpy(pixel + count - 8, &word, 8);
  } else if (count >= 4) {
    const auto half = static_cast<std::uint32_t>(word);
    std::memcpy(pixel, &half, 4);
    std::memcpy(pixel + count - 4, &half, 4);
  } else if (count >= 2) {
    const auto quarter = static_cast<std::uint16_t>(word);
    std::memcpy(pixel, &quarter, 2);
    std::memcpy(pixel + count - 2, &quarter, 2);
  } else if (count == 1) {
    *pixel = colour;
  }
}

// Stores confined to a band of rows, which were marked as changed when the
// band was made: for the loops of an operation that knows its rows before
// it stores (a segment), so that its stores, often one a pixel, mark
// nothing themselves. Valid while its canvas lives.
class RowBand {
 public:
  RowBand(std::uint8_t* pixels, int first_row, int last_row)
      : pixels_(pixels), first_(first_row), last_(last_row) {}

  void store_pixel(std::size_t offset, Colour colour) {
    assert(inside(offset, 1));
    pixels_[offset] = colour;
  }
  void store_span(std::size_t offset, std::size_t count, Colour colour) {
    assert(count == 0 || inside(offset, count));
    store_run(pixels_ + offset, count, colour);
  }
  // As Canvas::store_short_span.
  template <std::size_t Width>
  void store_short_span(std::size_t offset, std::size_t count,
                        const std::array<std::uint8_t, 16>& word) {
    static_assert(Width >= 1 && Width <= 16);
    assert(count >= Width && count <= 2 * Width && inside(offset, count));
    std::memcpy(pixels_ + offset, word.data(), Width);
    std::memcpy(pixels_ + offset + count - Width, word.data(), Width);
  }

 private:
  bool inside(std::size_t offset, std::size_t count) const {
    return offset >= pixel_offset(0, first_) && offset + count <= pixel_offset(0, last_ + 1);
  }

  std::uint8_t* pixels_;
  [[maybe_unused]] int first_;  // the band's rows, for the checks of debug builds
  [[maybe_unused]] int last_;
};

class Canvas {
 public:
  // Read freely; written only through the primitives below, which mark the
  // rows they store into in changed_rows(). A test that sets the bytes
  // directly marks them itself (changed_rows().mark_all()) when a host is
  // to see them.
  Picture pixels{};

  // The rows stored into since a host last took them.
  ChangedRowsRecord& changed_rows() { return changed_; }

  // Rows first_row .. last_row, marked as changed, for stores confined to
  // them.
  RowBand band(int first_row, int last_row) {
    assert(first_row >= 0 && first_row <= last_row && last_row < screen_height_px);
    changed_.mark_rows(first_row, last_row);
    return {pixels.data(), first_row, last_row};
  }

  // --- the primitives; the caller has clipped to the picture ---
  void store_pixel(std::size_t offset, Colour colour) {
    assert(offset < pixels.size());
    pixels[offset] = colour;
    mark_offset(offset);
  }
  void store_span(std::size_t offset, std::size_t count, Colour colour) {
    assert(offset <= pixels.size() && count <= pixels.size() - offset);
    store_run(pixels.data() + offset, count, colour);
    mark_span(offset, count);
  }
  // A span of Width to 2 Width pixels as two overlapping stores of Width
  // bytes of word, which holds the colour in every byte; no test of count.
  template <std::size_t Width>
  void store_short_span(std::size_t offset, std::size_t count,
                        const std::array<std::uint8_t, 16>& word) {
    static_assert(Width >= 1 && Width <= 16);
    assert(count >= Width && count <= 2 * Width && offset + count <= pixels.size());
    std::memcpy(pixels.data() + offset, word.data(), Width);
    std::memcpy(pixels.data() + offset + count - Width, word.data(), Width);
    mark_offset(offset);
    mark_offset(offset + count - 1);
  }
  // A filled rectangle: rows spans of width pixels, the first from offset.
  void store_rows(std::size_t offset, std::size_t width, std::size_t rows, Colour colour) {
    assert(rows == 0 || offset + (rows - 1) * screen_width_px + width <= pixels.size());
    store_rectangle(pixels.data() + offset, width, rows, colour);
    if (rows != 0) mark_rows_from(offset, rows);
  }
  // count pixels down from offset, one a row.
  void store_column(std::size_t offset, std::size_t count, Colour colour) {
    assert(count == 0 || offset + (count - 1) * screen_width_px < pixels.size());
    std::uint8_t* const base = pixels.data();
    if (count != 0) mark_rows_from(offset, count);
    for (; count != 0; --count, offset += screen_width_px) base[offset] = colour;
  }
  // Two columns of count pixels down from first and second, in one pass.
  void store_column_pair(std::size_t first, std::size_t second, std::size_t count, Colour colour) {
    assert(count == 0 || std::max(first, second) + (count - 1) * screen_width_px < pixels.size());
    if (count != 0) {
      mark_rows_from(first, count);
      mark_rows_from(second, count);
    }
    std::uint8_t* const base = pixels.data();
    for (; count != 0; --count, first += screen_width_px, second += screen_width_px) {
      base[first] = colour;
      base[second] = colour;
    }
  }
  // Moves count whole rows from row `from` to row `to` (the rows may overlap).
  void move_rows(int to, int from, int count) {
    assert(count >= 0 && to >= 0 && from >= 0 && to + count <= screen_height_px &&
           from + count <= screen_height_px);
    std::memmove(pixels.data() + pixel_offset(0, to), pixels.data() + pixel_offset(0, from),
                 pixel_offset(0, count));
    changed_.mark_rows(to, to + count - 1);
  }

  void plot_pixel(int x, int y, Colour colour) {
    assert(x < screen_width_px && y < screen_height_px);
    store_pixel(pixel_offset(x, y), colour);
  }
  Colour read_pixel(int x, int y) const {
    assert(x < screen_width_px && y < screen_height_px);
    return pixels[pixel_offset(x, y)];
  }
  void fill_span(int x, int y, int count, Colour colour) {
    assert(count >= 0 && x + count <= screen_width_px && y < screen_height_px);
    store_span(pixel_offset(x, y), static_cast<std::size_t>(count), colour);
  }
  // Row y, for reading.
  const std::uint8_t* row(int y) const {
    assert(y < screen_height_px);
    return pixels.data() + pixel_offset(0, y);
  }

 private:
  static int row_of(std::size_t offset) { return static_cast<int>(offset / screen_width_px); }
  void mark_offset(std::size_t offset) { changed_.mark_row(row_of(offset)); }
  void mark_span(std::size_t offset, std::size_t count) {
    if (count != 0) changed_.mark_rows(row_of(offset), row_of(offset + count - 1));
  }
  // rows rows down from the row of offset.
  void mark_rows_from(std::size_t offset, std::size_t rows) {
    const int first = row_of(offset);
    changed_.mark_rows(first, first + static_cast<int>(rows) - 1);
  }

  ChangedRowsRecord changed_;
};

}  // namespace vtx
