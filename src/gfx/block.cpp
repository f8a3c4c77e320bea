// Block capture and placement, pixel by pixel with the bits packed and
// unpacked per plane row.
#include "gfx/block.hpp"

#include <algorithm>
#include <cassert>

#include "runtime/error.hpp"

namespace vtx {

namespace {

// Byte k of the image that starts at element start.
std::uint8_t image_byte(const IntegerArray& array, std::size_t start, std::size_t k) {
  // The low half of an element is the even byte: 0x1234 gives 0x34 for k = 0 and 0x12 for k = 1.
  // The unsigned word keeps a negative element from shifting in sign bits.
  const auto word = static_cast<std::uint16_t>(array[start + k / 2]);
  return static_cast<std::uint8_t>((k & 1u) != 0 ? word >> 8 : word & 0xFFu);
}

// Replaces one half of the element and keeps the other, so an image with an odd number of bytes
// leaves the last high byte alone.
void set_image_byte(IntegerArray& array, std::size_t start, std::size_t k, std::uint8_t value) {
  auto word = static_cast<std::uint16_t>(array[start + k / 2]);
  if ((k & 1u) != 0) {
    word = static_cast<std::uint16_t>((word & 0x00FFu) | (unsigned{value} << 8));
  } else {
    word = static_cast<std::uint16_t>((word & 0xFF00u) | value);
  }
  array[start + k / 2] = static_cast<std::int16_t>(word);
}

// Needs start <= array.size(), since the unsigned subtraction would wrap to a huge count; both
// callers reject a start outside the array first.
std::size_t bytes_from(const IntegerArray& array, std::size_t start) {
  return 2 * (array.size() - start);
}

// x + extent - 1 in 16-bit unsigned arithmetic; false when it wraps.
bool far_edge(std::int16_t origin, std::uint16_t extent, std::int16_t& edge) {
  // Origin 600 with extent 40 gives 639; origin -5 counts as 65531, so extent 10 wraps and fails.
  // Extent 0 becomes 65535 here, which wraps for every origin but 0, where the edge comes out as
  // -1.
  const std::uint32_t sum =
      std::uint32_t{static_cast<std::uint16_t>(origin)} + static_cast<std::uint16_t>(extent - 1u);
  if (sum > 0xFFFFu) return false;
  edge = static_cast<std::int16_t>(static_cast<std::uint16_t>(sum));
  return true;
}

// Walks the image row by row, each row being four plane rows one after the other, and stores what
// combine makes of the old pixel and the image colour. It checks no bounds: put_block must have
// checked the rectangle and the array size.
template <typename Combine>
void place_rows(Canvas& canvas, const IntegerArray& array, std::size_t start, int x, int y, int w,
                int h, Combine combine) {
  const std::size_t plane_row_bytes = (static_cast<std::size_t>(w) + 7) / 8;
  // The image data begins after the four bytes of width and height.
  std::size_t row_offset = 4;
  for (int r = 0; r < h; ++r, row_offset += 4 * plane_row_bytes) {
    const std::size_t out = pixel_offset(x, y + r);
    for (std::size_t b = 0; b < plane_row_bytes; ++b) {
      std::uint8_t planes[4];
      for (std::size_t p = 0; p < 4; ++p) {
        planes[p] = image_byte(array, start, row_offset + p * plane_row_bytes + b);
      }
      const int first = static_cast<int>(b * 8);
      // The last byte of a plane row may be partly used: with w = 10 the second byte covers only
      // pixels 8 and 9, and its other six bits are ignored.
      const int last = std::min(first + 8, w);
      for (int j = first; j < last; ++j) {
        const int bit = 7 - (j - first);
        // Bit 7 is the leftmost pixel, and plane p supplies bit p of the colour: bits 1, 0, 1, 0
        // from planes 0 to 3 give colour 5.
        const auto img = static_cast<std::uint8_t>(
            ((planes[0] >> bit) & 1) | (((planes[1] >> bit) & 1) << 1) |
            (((planes[2] >> bit) & 1) << 2) | (((planes[3] >> bit) & 1) << 3));
        const std::size_t at = out + static_cast<std::size_t>(j);
        canvas.store_pixel(at, combine(canvas.pixels[at], img));
      }
    }
  }
}

}  // namespace

void get_block(GraphicsScreen& screen, IntegerArray& array, std::size_t start) {
  DrawingState& state = screen.state;
  state.screen_used = true;
  // Both points are taken before any check, so a call that fails below has already taken them.
  const TakenPoint a = state.take_first_point();
  const TakenPoint b = state.take_second_point();
  const int left = std::min<int>(a.x, b.x);
  const int right = std::max<int>(a.x, b.x);
  const int top = std::min<int>(a.y, b.y);
  const int bottom = std::max<int>(a.y, b.y);
  // Both corners belong to the block: columns 10 to 19 make a width of 10.
  const std::size_t w = static_cast<std::size_t>(right - left) + 1;
  const std::size_t h = static_cast<std::size_t>(bottom - top) + 1;

  // This comes before the size check, because bytes_from relies on it. All checks precede the
  // first write, so a failed call leaves the array unchanged.
  if (start >= array.size()) raise_fatal_error(ErrorCode::SubscriptOutOfRange);
  if (bytes_from(array, start) < block_image_bytes(w, h)) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  // Only what the picture holds is captured; clipping would give an image
  // of another size than asked for.
  if (left < 0 || right >= screen_width_px || top < 0 || bottom >= screen_height_px) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }

  array[start] = static_cast<std::int16_t>(static_cast<std::uint16_t>(w));
  array[start + 1] = static_cast<std::int16_t>(static_cast<std::uint16_t>(h));
  const std::size_t plane_row_bytes = (w + 7) / 8;
  std::size_t row_offset = 4;
  for (int y = top; y <= bottom; ++y, row_offset += 4 * plane_row_bytes) {
    const std::uint8_t* in = screen.canvas.row(y) + left;
    for (std::size_t byte = 0; byte < plane_row_bytes; ++byte) {
      const std::size_t first = byte * 8;
      const std::size_t last = std::min(first + 8, w);
      // Starting from zero leaves the unused low bits of a row's last byte 0 when the width is no
      // multiple of 8.
      unsigned planes[4] = {0, 0, 0, 0};
      for (std::size_t j = first; j < last; ++j) {
        const unsigned colour = in[j];
        const unsigned shift = 7 - static_cast<unsigned>(j - first);
        planes[0] |= (colour & 1u) << shift;
        planes[1] |= ((colour >> 1) & 1u) << shift;
        planes[2] |= ((colour >> 2) & 1u) << shift;
        planes[3] |= ((colour >> 3) & 1u) << shift;
      }
      for (std::size_t p = 0; p < 4; ++p) {
        set_image_byte(array, start, row_offset + p * plane_row_bytes + byte,
                       static_cast<std::uint8_t>(planes[p]));
      }
    }
  }
  // Ties the layout written here to the size checked above: 10 by 3 pixels take 4 + 3 * 4 * 2 = 28
  // bytes, or 14 elements.
  assert(row_offset == block_image_bytes(w, h));
}

void put_block(GraphicsScreen& screen, const IntegerArray& array, std::size_t start,
               PutAction action) {
  DrawingState& state = screen.state;
  state.screen_used = true;
  const TakenPoint at = state.take_first_point();
  // A value outside the enumerators would match no case of the switch below and draw nothing
  // without an error.
  if (action < PutAction::Or || action > PutAction::ExclusiveOr) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  if (start >= array.size()) raise_fatal_error(ErrorCode::SubscriptOutOfRange);
  // Width and height take two elements, so both must lie in the array before they are read.
  if (bytes_from(array, start) < 4) raise_fatal_error(ErrorCode::IllegalFunctionCall);
  const auto w = static_cast<std::uint16_t>(array[start]);
  const auto h = static_cast<std::uint16_t>(array[start + 1]);

  std::int16_t right = 0;
  std::int16_t bottom = 0;
  // Only the bottom-right corner is tested against the viewport; the top-left one may lie outside
  // it, and the pixels there are drawn too.
  if (!far_edge(at.x, w, right) || !far_edge(at.y, h, bottom) ||
      !state.in_viewport(right, bottom)) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  // The size comes from the array itself, so the data it calls for is checked against the array's
  // end before a pixel changes.
  if (bytes_from(array, start) < block_image_bytes(w, h)) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  // No wrap and a bottom-right corner in the viewport put the whole
  // rectangle at x, y >= 0 inside the picture.
  assert(at.x >= 0 && at.y >= 0 && right < screen_width_px && bottom < screen_height_px);

  const int x = at.x;
  const int y = at.y;
  switch (action) {
    case PutAction::Or:
      place_rows(screen.canvas, array, start, x, y, w, h, [](std::uint8_t old, std::uint8_t img) {
        return static_cast<std::uint8_t>(old | img);
      });
      break;
    case PutAction::And:
      place_rows(screen.canvas, array, start, x, y, w, h, [](std::uint8_t old, std::uint8_t img) {
        return static_cast<std::uint8_t>(old & img);
      });
      break;
    case PutAction::CopyInverted:
      place_rows(screen.canvas, array, start, x, y, w, h, [](std::uint8_t, std::uint8_t img) {
        // Flips the four colour bits: 5 becomes 10. The old pixel plays no part.
        return static_cast<std::uint8_t>(15u - img);
      });
      break;
    case PutAction::Copy:
      place_rows(screen.canvas, array, start, x, y, w, h,
                 [](std::uint8_t, std::uint8_t img) { return img; });
      break;
    case PutAction::ExclusiveOr:
      place_rows(screen.canvas, array, start, x, y, w, h, [](std::uint8_t old, std::uint8_t img) {
        // Placing the same image twice restores the picture: old 6 with image 3 gives 5, and 5
        // with 3 gives 6 again.
        return static_cast<std::uint8_t>(old ^ img);
      });
      break;
  }
}

}  // namespace vtx
