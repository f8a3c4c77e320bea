// The picture itself: 640 x 350 pixels of one byte each, and the primitives
// that store into it. Every store into the picture goes through store_pixel,
// store_span or move_rows (plot_pixel and fill_span are the same two stores
// addressed by x and y).
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vtx {

inline constexpr int screen_width_px = 640;
inline constexpr int screen_height_px = 350;
inline constexpr int screen_pixel_count = screen_width_px * screen_height_px;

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

class Canvas {
 public:
  Picture pixels{};

  // --- the primitives; the caller has clipped to the picture ---
  void store_pixel(std::size_t offset, Colour colour) {
    assert(offset < pixels.size());
    pixels[offset] = colour;
  }
  void store_span(std::size_t offset, std::size_t count, Colour colour) {
    assert(offset <= pixels.size() && count <= pixels.size() - offset);
    std::memset(pixels.data() + offset, colour, count);
  }
  // Moves count whole rows from row `from` to row `to` (the rows may overlap).
  void move_rows(int to, int from, int count) {
    assert(count >= 0 && to >= 0 && from >= 0 && to + count <= screen_height_px &&
           from + count <= screen_height_px);
    std::memmove(pixels.data() + pixel_offset(0, to), pixels.data() + pixel_offset(0, from),
                 pixel_offset(0, count));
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
};

}  // namespace vtx
