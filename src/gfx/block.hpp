// Block capture and placement: a screen rectangle stored as a plane-packed
// image in an IntegerArray, and drawn back combined with the screen.
//
// Image layout from the start element (byte 2i is the low byte of element
// start + i): width and height as 16-bit words, then the rows top first, each
// as four plane rows (plane 0 first) of ceil(width / 8) bytes, the leftmost
// pixel in the most significant bit, unused bits of the last byte zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/graphics_screen.hpp"
#include "gfx/integer_array.hpp"

namespace vtx {

enum class PutAction : std::int16_t {
  Or = 0,
  And = 1,
  CopyInverted = 2,
  Copy = 3,
  ExclusiveOr = 4
};

// Bytes of the image of a w x h rectangle, header included.
constexpr std::size_t block_image_bytes(std::size_t w, std::size_t h) {
  return 4 + h * 4 * ((w + 7) / 8);
}

// Captures the rectangle between the two point slots (any corner order) into
// array from element start; the pen ends at the second point as stored.
// Error 9 when start lies outside the array; error 5 when the image does not
// fit from start or the rectangle is not wholly on the screen. Nothing is
// written on an error.
void get_block(GraphicsScreen& screen, IntegerArray& array, std::size_t start);

// Draws the image at element start with its top-left corner at the first
// point slot, combining each pixel by action; the pen ends at that point.
// Error 5 for an action other than the five; error 9 when start lies
// outside the array; error 5 when the header does not lie in the array, when
// x + w - 1 or y + h - 1 wraps in 16 bits unsigned, when that bottom-right
// corner is outside the viewport, or when the header describes more data
// than the array holds from start. Nothing is drawn on an error.
void put_block(GraphicsScreen& screen, const IntegerArray& array, std::size_t start,
               PutAction action);

}  // namespace vtx
