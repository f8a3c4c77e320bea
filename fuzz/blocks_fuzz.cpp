// Fuzz target: get_block and put_block on random arrays (0 to 2000
// elements), start elements, headers, points and actions, over a random
// picture. Only errors 9 (start outside the array) and 5 occur, each where
// its rule says; a failing call changes nothing; a capture writes exactly
// its image and nothing after it, a placement exactly the combined
// rectangle; the pen ends at the second point as stored after get_block
// and at the placement point after put_block. Reads and writes outside the
// array or the picture are caught by the address checks (the array's
// storage has exactly its size).
#include <algorithm>
#include <vector>

#include "fuzz_support.hpp"
#include "gfx/block.hpp"

namespace {

using namespace vtx;

// Scratch copy of the picture, made once on the heap and kept for the whole process. check_put
// overwrites it before each placement, so what it holds is good only until the next one.
Picture& before_picture() {
  static Picture* const picture = new Picture;
  return *picture;
}

// Byte k of the image, two to an element with the low byte first: k = 5 is the high byte of
// array[start + 2]. Going through uint16_t keeps a negative element from sign-extending into the
// shifted byte.
std::uint8_t image_byte(const IntegerArray& array, std::size_t start, std::size_t k) {
  const auto word = static_cast<std::uint16_t>(array[start + k / 2]);
  return static_cast<std::uint8_t>((k & 1u) != 0 ? word >> 8 : word & 0xFFu);
}

// The colour of pixel (j, r) of the image at start, w pixels wide.
Colour image_colour(const IntegerArray& array, std::size_t start, std::size_t w, std::size_t j,
                    std::size_t r) {
  // Each row holds four planes one after another, each padded to whole bytes, behind a 4-byte
  // header. With w = 10 a plane takes 2 bytes and a row 8, so row 1 begins at byte 12.
  const std::size_t plane_row = (w + 7) / 8;
  const std::size_t row_offset = 4 + r * 4 * plane_row;
  Colour colour = 0;
  for (std::size_t p = 0; p < 4; ++p) {
    // Plane p supplies bit p of the colour, and the leftmost pixel sits in the top bit: j = 9 is
    // bit 6 of the plane's second byte.
    const std::uint8_t byte = image_byte(array, start, row_offset + p * plane_row + j / 8);
    colour = static_cast<Colour>(colour | (((byte >> (7 - j % 8)) & 1u) << p));
  }
  return colour;
}

// The expected result of a placement, worked out apart from put_block. Action 2 ignores the old
// pixel and inverts the image's four bits (5 gives 10). The default stands for action 4 alone, as
// check_put rejects a placement with an unknown action before calling this.
Colour combine(std::int16_t action, Colour old, Colour img) {
  switch (action) {
    case 0:
      return static_cast<Colour>(old | img);
    case 1:
      return static_cast<Colour>(old & img);
    case 2:
      return static_cast<Colour>(15 - img);
    case 3:
      return img;
    default:
      return static_cast<Colour>(old ^ img);
  }
}

// Predicts from the points and the array's size whether get_block must succeed, then holds it to
// that. A captured image stays in the array, so a later check_put in the same run can place it.
void check_get(GraphicsScreen& screen, IntegerArray& array, fuzz::Input& in) {
  const bool first_given = in.take_bool();
  const Point16 a{in.take<std::int16_t>(), in.take<std::int16_t>()};
  const Point16 b{in.take<std::int16_t>(), in.take<std::int16_t>()};
  // Mostly rectangles on the screen, sometimes anything.
  const bool any = in.take<std::uint8_t>() < 32;
  // The cast to unsigned comes before the remainder so that negative values land on the screen
  // too: -1 becomes 65535, and 65535 % 640 is 255. Without a given first point the pen is the
  // corner, and it may lie off the screen.
  const Point16 p =
      first_given
          ? (any ? a
                 : Point16{static_cast<std::int16_t>(static_cast<std::uint16_t>(a.x) % 640),
                           static_cast<std::int16_t>(static_cast<std::uint16_t>(a.y) % 350)})
          : screen.state.pen;
  const Point16 q = any ? b
                        : Point16{static_cast<std::int16_t>(static_cast<std::uint16_t>(b.x) % 640),
                                  static_cast<std::int16_t>(static_cast<std::uint16_t>(b.y) % 350)};
  // The range runs past the largest array (2000 elements), so a start outside the array turns up
  // even for a full one.
  const std::size_t start = in.take_below(2100);
  if (first_given) screen.state.set_first_point(p.x, p.y);
  screen.state.set_second_point(q.x, q.y);
  const IntegerArray original = array;
  const int left = std::min<int>(p.x, q.x), right = std::max<int>(p.x, q.x);
  const int top = std::min<int>(p.y, q.y), bottom = std::max<int>(p.y, q.y);
  const std::size_t w = static_cast<std::size_t>(right - left) + 1;
  const std::size_t h = static_cast<std::size_t>(bottom - top) + 1;
  // The start is tested first because the unsigned subtraction would wrap for one past the end.
  const bool fits = start < array.size() && 2 * (array.size() - start) >= block_image_bytes(w, h);
  const bool on_screen = left >= 0 && right < screen_width_px && top >= 0 && bottom < 350;
  try {
    get_block(screen, array, start);
    fuzz::expect(fits && on_screen);
  } catch (const ProgramEnd& end) {
    // A start outside the array takes precedence: it gives error 9 even when the rectangle is off
    // the screen as well.
    if (start >= array.size()) {
      fuzz::expect(end.code() == ErrorCode::SubscriptOutOfRange);
    } else {
      fuzz::expect(end.code() == ErrorCode::IllegalFunctionCall && !(fits && on_screen));
    }
    fuzz::expect(array == original);
    // The pen moves to the second point even when the capture is refused.
    fuzz::expect(screen.state.pen == q);
    return;
  }
  fuzz::expect(screen.state.pen == q);
  fuzz::expect(static_cast<std::uint16_t>(array[start]) == w);
  fuzz::expect(static_cast<std::uint16_t>(array[start + 1]) == h);
  // Bytes rounded up to whole two-byte elements.
  const std::size_t image_elements = (block_image_bytes(w, h) + 1) / 2;
  fuzz::expect(std::equal(array.begin(), array.begin() + static_cast<std::ptrdiff_t>(start),
                          original.begin()));
  const std::size_t end_element = start + image_elements;
  if (block_image_bytes(w, h) % 2 == 0) {
    fuzz::expect(std::equal(array.begin() + static_cast<std::ptrdiff_t>(end_element), array.end(),
                            original.begin() + static_cast<std::ptrdiff_t>(end_element)));
  }
  for (std::size_t r = 0; r < h; ++r) {
    for (std::size_t j = 0; j < w; ++j) {
      fuzz::expect(image_colour(array, start, w, j, r) ==
                   screen.canvas.read_pixel(left + static_cast<int>(j), top + static_cast<int>(r)));
    }
    // Bits beyond the width are zero.
    for (std::size_t j = w; j < (w + 7) / 8 * 8; ++j) {
      // For w = 10 these are columns 10 to 15 of the padded row; for w = 16 there are none.
      fuzz::expect(image_colour(array, start, w, j, r) == 0);
    }
  }
}

void check_put(GraphicsScreen& screen, IntegerArray& array, fuzz::Input& in) {
  const bool first_given = in.take_bool();
  const Point16 at_given{in.take<std::int16_t>(), in.take<std::int16_t>()};
  const bool near = in.take<std::uint8_t>() >= 32;
  // The remainders reach a little past the 640 x 350 picture, so that placements crossing the
  // right and bottom edges are tried too.
  const Point16 at =
      first_given
          ? (near ? Point16{static_cast<std::int16_t>(static_cast<std::uint16_t>(at_given.x) % 700),
                            static_cast<std::int16_t>(static_cast<std::uint16_t>(at_given.y) % 400)}
                  : at_given)
          : screen.state.pen;
  const std::size_t start = in.take_below(2100);
  const std::uint8_t action_pick = in.take<std::uint8_t>();
  // Now and then an action outside the five, which is refused.
  const auto action =
      action_pick < 240 ? static_cast<std::int16_t>(action_pick % 5) : in.take<std::int16_t>();
  // Judged by the value, not by how it was picked, since the random branch can also yield 0 to 4.
  const bool known_action = action >= 0 && action <= 4;
  // Only the header is written; the pixel data stays whatever the array already held. Either size
  // may come out 0.
  if (in.take_bool() && start + 1 < array.size()) {
    // A header of a small image, so that placements succeed often.
    array[start] = static_cast<std::int16_t>(in.take<std::uint8_t>() % 80);
    array[start + 1] = static_cast<std::int16_t>(in.take<std::uint8_t>() % 80);
  }
  if (first_given) screen.state.set_first_point(at.x, at.y);
  std::memcpy(before_picture().data(), screen.canvas.pixels.data(), screen.canvas.pixels.size());
  const Picture& before = before_picture();
  bool placed = false;
  try {
    put_block(screen, array, start, static_cast<PutAction>(action));
    placed = true;
  } catch (const ProgramEnd& end) {
    // The order of these tests is the precedence expected of put_block: an unknown action with a
    // start outside the array must give error 5, not 9.
    if (!known_action) {
      fuzz::expect(end.code() == ErrorCode::IllegalFunctionCall);
    } else if (start >= array.size()) {
      fuzz::expect(end.code() == ErrorCode::SubscriptOutOfRange);
    } else {
      fuzz::expect(end.code() == ErrorCode::IllegalFunctionCall);
    }
    fuzz::expect(screen.canvas.pixels == before);
  }
  // Checked for refused placements as well: the pen moves either way.
  fuzz::expect(screen.state.pen == at);
  if (!placed) return;
  fuzz::expect(known_action);
  const auto w = static_cast<std::uint16_t>(array[start]);
  const auto h = static_cast<std::uint16_t>(array[start + 1]);
  // The sums are done in int, so a header width as large as 65535 cannot wrap and pass as fitting.
  fuzz::expect(at.x >= 0 && at.y >= 0 && at.x + w <= screen_width_px && at.y + h <= 350);
  fuzz::expect(2 * (array.size() - start) >= block_image_bytes(w, h));
  for (int y = 0; y < screen_height_px; ++y) {
    const bool row_inside = y >= at.y && y < at.y + h;
    const std::size_t offset = pixel_offset(0, y);
    if (!row_inside) {
      fuzz::expect(std::memcmp(&screen.canvas.pixels[offset], &before[offset], screen_width_px) ==
                   0);
      continue;
    }
    for (int x = 0; x < screen_width_px; ++x) {
      const Colour old = before[offset + static_cast<std::size_t>(x)];
      const Colour now = screen.canvas.pixels[offset + static_cast<std::size_t>(x)];
      if (x < at.x || x >= at.x + w) {
        fuzz::expect(now == old);
      } else {
        const Colour img = image_colour(array, start, w, static_cast<std::size_t>(x - at.x),
                                        static_cast<std::size_t>(y - at.y));
        // The old colour comes from the copy taken before the call, as the screen already holds
        // the result.
        fuzz::expect(now == combine(action, old, img));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  GraphicsScreen& screen = fuzz::fresh_screen();
  fuzz::random_picture(screen, in, 16);
  // Set directly and without limits, so calls that start from the pen also meet positions off the
  // screen.
  screen.state.pen = Point16{in.take<std::int16_t>(), in.take<std::int16_t>()};
  IntegerArray array(in.take_below(2001));
  // A few elements from the input (a header, say); the rest stays zero.
  const std::size_t given = std::min<std::size_t>(array.size(), in.take<std::uint8_t>() % 8u);
  for (std::size_t i = 0; i < given; ++i) array[i] = in.take<std::int16_t>();
  const unsigned calls = 1 + in.take_below(4);
  // The calls share the screen, the pen and the array, so each starts from what the one before
  // left. Once the input runs out take_bool gives false, and the remaining calls are placements
  // with zero arguments.
  for (unsigned i = 0; i < calls; ++i) {
    if (in.take_bool()) {
      check_get(screen, array, in);
    } else {
      check_put(screen, array, in);
    }
  }
  return 0;
}
