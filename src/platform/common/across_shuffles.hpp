// Scaling a row of the picture across four output pixels at a time, with
// byte shuffles where the machine has them (SSSE3): the two picture pixels
// of each of four output columns lie among sixteen neighbouring ones, which
// one shuffle picks out; four more look up the channels of their colours,
// and the four pixels blend at once. The same pixels as
// PictureScaler::scale_across, with fewer steps and no branch a column
// (half the columns of a sharp picture blend, in no regular order).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/common/picture_scaler.hpp"

namespace vtx {

class AcrossShuffles {
 public:
  // Prepares for columns, the column taps of a layout, and palette (the
  // output's 32-bit colours). Off when the machine lacks the shuffles, or
  // when four neighbouring columns read further apart than sixteen picture
  // pixels (a picture squeezed below a quarter of its width).
  void layout(const std::vector<PictureScaler::Tap>& columns,
              const std::array<std::uint32_t, 16>& palette);
  bool on() const { return on_; }

  // Writes output columns j0 .. j1 - 1, counted from the target's first
  // column, of the picture row in (640 bytes, the colour in the low 4
  // bits) scaled across to out, which is column j0. Only when on().
  void scale(const std::uint8_t* in, int j0, int j1, std::uint32_t* out) const;

 private:
  // Four output columns from column j on, to out.
  void four(const std::uint8_t* in, int j, std::uint32_t* out) const;

  bool on_ = false;
  // Of the four columns from each column j on: the first of the sixteen
  // picture pixels they read, and which of them each reads (its pixel a in
  // bytes 0 .. 3, b in bytes 4 .. 7).
  std::vector<std::uint16_t> first_read_;
  std::vector<std::array<std::uint8_t, 16>> picks_;
  std::vector<std::uint8_t> weights_;  // each column's weight of b
  // Channel k (bits 8k .. 8k + 7) of each of the 16 colours.
  std::array<std::array<std::uint8_t, 16>, 4> channels_{};
};

}  // namespace vtx
