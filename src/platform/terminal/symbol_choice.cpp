// The block symbol choice: each colour's pixels of the patch are counted
// once per row, column and quadrant, and each shape's share of a colour
// is then a lookup. The chooser's memory keys a patch of two colours by
// the 64-bit mask of its first colour's pixels.
#include "platform/terminal/symbol_choice.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace vtx {

namespace {

constexpr std::size_t remembered = 4096;  // patches the chooser keeps; a power of two

// The shapes, in the order they are tried; a shape whose complement is
// listed already is left out (the colours swap instead).
constexpr std::array<char32_t, 19> shapes = {
    U'\u2580', U'\u258C',  // upper half, left half
    // Lower eighths: one to seven, but the half.
    U'\u2581', U'\u2582', U'\u2583', U'\u2585', U'\u2586', U'\u2587',
    // Left eighths: seven to one, but the half.
    U'\u258F', U'\u258E', U'\u258D', U'\u258B', U'\u258A', U'\u2589',
    // Quadrants: upper left, upper right, lower left, lower right, and the
    // upper left with the lower right.
    U'\u2598', U'\u259D', U'\u2596', U'\u2597', U'\u259A'};

// Counts the set bits of each byte, into that byte.
constexpr std::uint64_t byte_counts(std::uint64_t v) {
  v -= (v >> 1) & 0x5555555555555555u;
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  return (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
}

// Byte n becomes the sum of bytes 0 to n (no sum exceeds 64).
constexpr std::uint64_t running_sums(std::uint64_t bytes) {
  return bytes * 0x0101010101010101u;
}

constexpr int byte_at(std::uint64_t v, int n) {
  return static_cast<int>(v >> (8 * n) & 0xFF);
}

// The mask with rows and columns swapped.
constexpr std::uint64_t transposed(std::uint64_t x) {
  x = (x & 0xAA55AA55AA55AA55u) | ((x & 0x00AA00AA00AA00AAu) << 7) |
      ((x >> 7) & 0x00AA00AA00AA00AAu);
  x = (x & 0xCCCC3333CCCC3333u) | ((x & 0x0000CCCC0000CCCCu) << 14) |
      ((x >> 14) & 0x0000CCCC0000CCCCu);
  return (x & 0xF0F0F0F00F0F0F0Fu) | ((x & 0x00000000F0F0F0F0u) << 28) |
         ((x >> 28) & 0x00000000F0F0F0F0u);
}

// The pixels of the colour whose pixels are mask inside each shape.
std::array<int, shapes.size()> inside_shapes(std::uint64_t mask, int& total) {
  const std::uint64_t rows = running_sums(byte_counts(mask));  // byte n: rows 0 to n
  const std::uint64_t columns = running_sums(byte_counts(transposed(mask)));
  // Columns 0 to 3 are the low half of each row's byte.
  const std::uint64_t left = running_sums(byte_counts(mask & 0x0F0F0F0F0F0F0F0Fu));
  total = byte_at(rows, 7);
  const int upper_left = byte_at(left, 3);
  const int upper_right = byte_at(rows, 3) - upper_left;
  const int lower_left = byte_at(left, 7) - upper_left;
  const int lower_right = total - upper_left - upper_right - lower_left;
  return {byte_at(rows, 3),
          byte_at(columns, 3),
          total - byte_at(rows, 6),
          total - byte_at(rows, 5),
          total - byte_at(rows, 4),
          total - byte_at(rows, 2),
          total - byte_at(rows, 1),
          total - byte_at(rows, 0),
          byte_at(columns, 0),
          byte_at(columns, 1),
          byte_at(columns, 2),
          byte_at(columns, 4),
          byte_at(columns, 5),
          byte_at(columns, 6),
          upper_left,
          upper_right,
          lower_left,
          lower_right,
          upper_left + lower_right};
}

// The patch as one mask of pixels a colour: each bit of the colour
// numbers gathered into a mask of its own (eight pixels, a row, at a
// time), the colours' masks then made of those.
std::array<std::uint64_t, 16> pixels_of(const SymbolPatch& patch) {
  std::array<std::uint64_t, 4> planes{};
  for (std::size_t r = 0; r < 8; ++r) {
    std::uint64_t row = 0;  // pixel c in byte c
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&row, patch.data() + 8 * r, sizeof row);
    } else {
      for (std::size_t c = 0; c < 8; ++c) row |= std::uint64_t{patch[8 * r + c]} << (8 * c);
    }
    for (std::size_t b = 0; b < 4; ++b) {
      // The low bit of each byte, byte n to bit n.
      const std::uint64_t bits = (row >> b) & 0x0101010101010101u;
      planes[b] |= ((bits * 0x0102040810204080u) >> 56) << (8 * r);
    }
  }
  std::array<std::uint64_t, 4> low{};   // colour bits 0 and 1: 0, 1, 2, 3
  std::array<std::uint64_t, 4> high{};  // colour bits 2 and 3
  for (std::size_t v = 0; v < 4; ++v) {
    low[v] = ((v & 1) ? planes[0] : ~planes[0]) & ((v & 2) ? planes[1] : ~planes[1]);
    high[v] = ((v & 1) ? planes[2] : ~planes[2]) & ((v & 2) ? planes[3] : ~planes[3]);
  }
  std::array<std::uint64_t, 16> pixels{};
  for (std::size_t c = 0; c < 16; ++c) pixels[c] = low[c & 3] & high[c >> 2];
  return pixels;
}

SymbolChoice choose_for(const std::array<std::uint64_t, 16>& pixels) {
  // For each shape, the most common colour inside it and outside it, the
  // lowest colour number on a tie: the largest of count x 16 + (15 -
  // colour) over the colours.
  std::array<std::uint16_t, shapes.size()> inside{};
  std::array<std::uint16_t, shapes.size()> outside{};
  int count = 0;
  std::uint8_t only = 0;
  for (std::uint8_t c = 0; c < 16; ++c) {
    if (pixels[c] == 0) continue;
    ++count;
    only = c;
    int total = 0;
    const std::array<int, shapes.size()> shares = inside_shapes(pixels[c], total);
    const auto rank = static_cast<std::uint16_t>(15 - c);
    for (std::size_t s = 0; s < shapes.size(); ++s) {
      const auto in = static_cast<std::uint16_t>(shares[s] << 4 | rank);
      const auto out = static_cast<std::uint16_t>((total - shares[s]) << 4 | rank);
      inside[s] = std::max(inside[s], in);
      outside[s] = std::max(outside[s], out);
    }
  }
  if (count == 1) return SymbolChoice{U' ', 0, only};
  // The shape that shows the most pixels in their own colour; the first
  // such shape on a tie.
  const auto kept = [&](std::size_t s) { return (inside[s] >> 4) + (outside[s] >> 4); };
  std::size_t best = 0;
  for (std::size_t s = 1; s < shapes.size(); ++s) {
    if (kept(s) > kept(best)) best = s;
  }
  const auto foreground = static_cast<std::uint8_t>(15 - (inside[best] & 15));
  const auto background = static_cast<std::uint8_t>(15 - (outside[best] & 15));
  // A shape in the colour around it is a plain cell.
  if (foreground == background) return SymbolChoice{U' ', 0, background};
  return SymbolChoice{shapes[best], foreground, background};
}

}  // namespace

SymbolChoice choose_symbol(const SymbolPatch& patch) {
  return choose_for(pixels_of(patch));
}

SymbolChooser::SymbolChooser() : entries_(remembered) {}

SymbolChoice SymbolChooser::choose(const SymbolPatch& patch) {
  const std::array<std::uint64_t, 16> pixels = pixels_of(patch);
  int colours[3];
  int count = 0;
  for (int c = 0; c < 16 && count < 3; ++c) {
    if (pixels[static_cast<std::size_t>(c)] != 0) colours[count++] = c;
  }
  if (count != 2) return choose_for(pixels);
  const auto first = static_cast<std::uint8_t>(colours[0]);
  const auto second = static_cast<std::uint8_t>(colours[1]);
  const std::uint64_t mask = pixels[first];
  std::uint64_t hash =
      (mask ^ (std::uint64_t{first} << 56) ^ (std::uint64_t{second} << 60)) * 0x9E3779B97F4A7C15u;
  Entry& entry = entries_[static_cast<std::size_t>(hash >> 52) & (remembered - 1)];
  if (entry.used && entry.first_pixels == mask && entry.first == first && entry.second == second) {
    return entry.choice;
  }
  entry = Entry{mask, first, second, true, choose_for(pixels)};
  return entry.choice;
}

}  // namespace vtx
