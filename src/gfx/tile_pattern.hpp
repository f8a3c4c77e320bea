// TilePattern: the repeating colour pattern a flood fill paints, read as
// rows of four plane bytes and anchored to the screen.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

#include "gfx/graphics_screen.hpp"

namespace vtx {

// Four bytes, one per colour plane (byte k gives bit k of each colour);
// the most significant bit belongs to the pixel whose x is a multiple of 8.
using TileRow = std::array<std::uint8_t, 4>;

inline constexpr int tile_pattern_max_rows = 64;

// The eight pixel colours a tile row describes, for x mod 8 = 0..7.
std::array<Colour, 8> tile_row_colours(const TileRow& row);

class TilePattern {
 public:
  // Rows of four bytes from a string of 1 to 255 bytes (the caller checks
  // the length); a last short row is completed with zero bytes.
  static TilePattern from_bytes(std::string_view bytes);
  // One row in which every pixel has colour.
  static TilePattern solid(Colour colour);

  int row_count() const { return row_count_; }
  const TileRow& row(int t) const {
    assert(t >= 0 && t < row_count_);
    return rows_[static_cast<std::size_t>(t)];
  }
  // The colours of tile row t for x mod 8 = 0..7.
  const std::array<Colour, 8>& colours(int t) const {
    assert(t >= 0 && t < row_count_);
    return colours_[static_cast<std::size_t>(t)];
  }
  // True when every pixel of tile row t has the same colour.
  bool uniform(int t) const {
    assert(t >= 0 && t < row_count_);
    return uniform_[static_cast<std::size_t>(t)];
  }
  // The pattern colour at (x, y) for x, y >= 0.
  Colour colour_at(int x, int y) const {
    assert(x >= 0 && y >= 0);
    return colours(y % row_count_)[static_cast<std::size_t>(x & 7)];
  }

 private:
  void add_row(const TileRow& row);

  int row_count_ = 0;
  std::array<TileRow, tile_pattern_max_rows> rows_{};
  std::array<std::array<Colour, 8>, tile_pattern_max_rows> colours_{};
  std::array<bool, tile_pattern_max_rows> uniform_{};
};

}  // namespace vtx
