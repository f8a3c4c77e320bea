// The block symbol choice: each symbol is a 64-bit mask of the pixels its
// shape covers (bit 8 r + c for row r, column c); a colour's pixels are a
// mask too, so the pixels of a colour inside a shape are one popcount.
#include "platform/terminal/symbol_choice.hpp"

#include <vector>

namespace vtx {

namespace {

struct Shape {
  char32_t symbol;
  std::uint64_t mask;
};

// Counts the set bits in a few instructions: without a processor flag the
// compiler makes std::popcount a library call.
constexpr int bit_count(std::uint64_t v) {
  v -= (v >> 1) & 0x5555555555555555u;
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((v * 0x0101010101010101u) >> 56);
}

constexpr std::uint64_t rows_mask(int first, int end) {
  std::uint64_t mask = 0;
  for (int r = first; r < end; ++r) mask |= std::uint64_t{0xFF} << (8 * r);
  return mask;
}

constexpr std::uint64_t columns_mask(int first, int end) {
  std::uint64_t mask = 0;
  for (int r = 0; r < 8; ++r) {
    for (int c = first; c < end; ++c) mask |= std::uint64_t{1} << (8 * r + c);
  }
  return mask;
}

// The shapes; a shape whose complement is listed already is left out (the
// colours swap instead).
const std::vector<Shape>& shapes() {
  static const std::vector<Shape> list = [] {
    std::vector<Shape> s;
    s.push_back({U'\u2580', rows_mask(0, 4)});     // upper half
    s.push_back({U'\u258C', columns_mask(0, 4)});  // left half
    // Lower eighths (one to seven) and left eighths (seven to one).
    for (int n = 1; n <= 7; ++n) {
      if (n != 4) s.push_back({static_cast<char32_t>(0x2580 + n), rows_mask(8 - n, 8)});
    }
    for (int n = 1; n <= 7; ++n) {
      if (n != 4) s.push_back({static_cast<char32_t>(0x2590 - n), columns_mask(0, n)});
    }
    // Quadrants: upper left, upper right, lower left, lower right.
    const std::uint64_t ul = rows_mask(0, 4) & columns_mask(0, 4);
    const std::uint64_t ur = rows_mask(0, 4) & columns_mask(4, 8);
    const std::uint64_t ll = rows_mask(4, 8) & columns_mask(0, 4);
    const std::uint64_t lr = rows_mask(4, 8) & columns_mask(4, 8);
    s.push_back({U'\u2598', ul});
    s.push_back({U'\u259D', ur});
    s.push_back({U'\u2596', ll});
    s.push_back({U'\u2597', lr});
    s.push_back({U'\u259A', ul | lr});
    return s;
  }();
  return list;
}

}  // namespace

SymbolChoice choose_symbol(const SymbolPatch& patch) {
  std::array<std::uint64_t, 16> pixels{};
  for (std::size_t i = 0; i < patch.size(); ++i) pixels[patch[i] & 15] |= std::uint64_t{1} << i;
  std::uint8_t present[16];
  int total[16];  // the pixels of each present colour
  int count = 0;
  for (int c = 0; c < 16; ++c) {
    if (pixels[static_cast<std::size_t>(c)] == 0) continue;
    total[count] = bit_count(pixels[static_cast<std::size_t>(c)]);
    present[count++] = static_cast<std::uint8_t>(c);
  }
  if (count == 1) return SymbolChoice{U' ', 0, present[0]};
  SymbolChoice best{};
  int best_kept = -1;  // pixels shown in their own colour
  for (const Shape& shape : shapes()) {
    // The most common colour inside the shape and outside it.
    int inside = 0;
    int outside = 0;
    std::uint8_t inside_colour = 0;
    std::uint8_t outside_colour = 0;
    for (int i = 0; i < count; ++i) {
      const int in = bit_count(pixels[present[i]] & shape.mask);
      const int out = total[i] - in;
      if (in > inside) inside = in, inside_colour = present[i];
      if (out > outside) outside = out, outside_colour = present[i];
    }
    if (inside + outside > best_kept) {
      best_kept = inside + outside;
      best = SymbolChoice{shape.symbol, inside_colour, outside_colour};
    }
  }
  // A shape in the colour around it is a plain cell.
  if (best.foreground == best.background) return SymbolChoice{U' ', 0, best.background};
  return best;
}

}  // namespace vtx
