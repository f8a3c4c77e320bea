// Reading tile strings into rows and rows into pixel colours.
#include "gfx/tile_pattern.hpp"

namespace vtx {

// Decodes plane bytes into pixel colours when a row is added, so that painting only looks them up.
// Both factories go through add_row, which stores the raw row, its eight colours and their uniform
// flag under one index. Rows are only appended, in byte order.
std::array<Colour, 8> tile_row_colours(const TileRow& row) {
  std::array<Colour, 8> colours{};
  for (int column = 0; column < 8; ++column) {
    const int bit = 7 - column;
    unsigned colour = 0;
    for (unsigned plane = 0; plane < 4; ++plane) {
      // Plane bytes 0x80, 0, 0x80, 0 give column 0 the colour 1 + 4 = 5 and the other columns 0.
      colour |= ((row[plane] >> bit) & 1u) << plane;
    }
    colours[static_cast<std::size_t>(column)] = static_cast<Colour>(colour);
  }
  return colours;
}

TilePattern TilePattern::from_bytes(std::string_view bytes) {
  assert(!bytes.empty() && bytes.size() <= 255);
  TilePattern pattern;
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    TileRow row{};
    for (std::size_t plane = 0; plane < 4 && at + plane < bytes.size(); ++plane) {
      row[plane] = static_cast<std::uint8_t>(bytes[at + plane]);
    }
    pattern.add_row(row);
  }
  return pattern;
}

TilePattern TilePattern::solid(Colour colour) {
  TilePattern pattern;
  TileRow row{};
  for (unsigned plane = 0; plane < 4; ++plane) {
    row[plane] = (colour >> plane) & 1u ? 0xFF : 0x00;
  }
  pattern.add_row(row);
  return pattern;
}

void TilePattern::add_row(const TileRow& row) {
  // The longest string, 255 bytes, makes exactly 64 rows, the last from three bytes.
  assert(row_count_ < tile_pattern_max_rows);
  const auto t = static_cast<std::size_t>(row_count_++);
  rows_[t] = row;
  colours_[t] = tile_row_colours(row);
  bool same = true;
  for (const Colour c : colours_[t]) {
    same = same && c == colours_[t][0];
  }
  uniform_[t] = same;
}

}  // namespace vtx
