// Chooses the block symbol and two colours that show an 8 x 8 patch of
// picture colours best: among the space, the full block, the halves, the
// quadrants and the eighths, the one whose shape splits the patch into two
// colours with the fewest pixels of another colour. The picture has 16
// flat colours, so counting pixels is exact where averaging would blend.
#pragma once

#include <array>
#include <cstdint>

namespace vtx {

struct SymbolChoice {
  char32_t symbol = U' ';
  std::uint8_t foreground = 0;  // the colour of the symbol's shape
  std::uint8_t background = 0;  // the colour of the rest
  friend bool operator==(const SymbolChoice&, const SymbolChoice&) = default;
};

// The patch's colour numbers (0 to 15), row by row.
using SymbolPatch = std::array<std::uint8_t, 64>;

// A space (background only) where the patch has one colour.
SymbolChoice choose_symbol(const SymbolPatch& patch);

}  // namespace vtx
