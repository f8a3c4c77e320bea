// The hosts' own scaling of the picture into 32-bit output pixels, row by
// row, so that only the rows that changed are scaled again: sharp (nearest
// by whole factors, then linear into the 4:3 rectangle), smooth (linear
// straight into it) and integer (nearest). Each output pixel blends at
// most two columns of at most two rows; with sharp scaling most blend
// nothing, since only the output pixels over a boundary between two
// picture pixels mix them. Plain arithmetic, no window library: the window
// and the web page share it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/common/presentation_layout.hpp"
#include "runtime/changed_rows.hpp"

namespace vtx {

class PictureScaler {
 public:
  // Lays the picture out in target (in output pixels) with mode; prescale
  // is sharp scaling's enlargement by whole factors before its linear step.
  void layout(const PixelRect& target, ScaleMode mode, WholeFactors prescale);
  const PixelRect& target() const { return target_; }

  // The output rows (first, one past the last; absolute) that show any of
  // the picture's rows.
  ChangedRows output_rows(ChangedRows rows) const;

  // The output columns (first, one past the last; absolute) that show any
  // of the picture's columns first .. end - 1.
  ChangedRows output_columns(int first, int end) const;

  // Writes output rows y0 .. y1 - 1 (absolute, inside the target) of the
  // picture (640 x 350 bytes, the colour in the low 4 bits) through the
  // palette's 32-bit values (four 8-bit channels, in any order). out is the
  // output's pixel (0, 0), pitch its bytes a row.
  void scale(const std::uint8_t* picture, const std::array<std::uint32_t, 16>& palette, int y0,
             int y1, std::uint8_t* out, int pitch) const;
  // Writes output columns x0 .. x1 - 1 of output row y (absolute, inside
  // the target), as scale does.
  void scale_part(const std::uint8_t* picture, const std::array<std::uint32_t, 16>& palette, int y,
                  int x0, int x1, std::uint8_t* out, int pitch) const;

  // The two passes of scale_part apart, so that a row of the picture is
  // scaled across once however many output rows show it: writes output
  // columns x0 .. x1 - 1 (absolute, inside the target) of picture row row
  // scaled across only, to out, which is the output column x0.
  void scale_across(const std::uint8_t* picture, const std::array<std::uint32_t, 16>& palette,
                    int row, int x0, int x1, std::uint32_t* out) const;

  // What one output column or row reads: picture column (or row) a, and b
  // with weight (of 256) when it blends two.
  struct Tap {
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    std::uint16_t weight = 0;  // of b; 0: a alone
  };
  const std::vector<Tap>& column_taps() const { return columns_; }
  const std::vector<Tap>& row_taps() const { return rows_; }

 private:
  PixelRect target_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
};

// Blends 32-bit pixels of four 8-bit channels: weight 0 gives a, 256 b.
inline std::uint32_t blend_pixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  // Channels 0 and 2, then 1 and 3, two at a time: each product stays
  // within the 16 bits its channel has in the word.
  const std::uint32_t even =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const std::uint32_t odd =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight)) & 0xFF00FF00u;
  return even | odd;
}

// The second pass: count pixels of out, each upper's blended with lower's
// by weight (of 256), as an output row that blends two rows scaled across;
// out overlaps neither.
void blend_rows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight,
                std::uint32_t* out, int count);

}  // namespace vtx
