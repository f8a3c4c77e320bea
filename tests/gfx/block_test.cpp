// Block capture and placement: the image layout, the size and bounds checks,
// the five actions, alignment and the pen.
#include "gfx/block.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <random>

#include "runtime/error.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

using test::error_of;

// Checks copying a rectangle of the picture into an integer array and drawing it back. A capture
// hands its two corners over through the point slots of the drawing state, and a placement hands
// over its one point the same way, so the points must be set before each call. The picture is
// filled with pseudo-random colours, which makes a shifted or swapped pixel likely to show.
// Expected images are decoded by two small helpers that follow the array layout on their own, so
// the captured data is not judged by the code that wrote it.
class BlockTest : public ::testing::Test {
 protected:
  BlockTest() : screen_(test::new_screen()) {
    // The fixed seed gives the same picture on each run, so a failure can be repeated.
    std::mt19937 random(1302);
    for (auto& pixel : screen_->canvas.pixels) pixel = static_cast<Colour>(random() & 15u);
  }

  GraphicsScreen& screen() { return *screen_; }

  void capture(IntegerArray& array, std::size_t start, Point16 a, Point16 b) {
    // get_block takes no corners as arguments: it reads both slots, and a successful capture
    // empties them.
    screen_->state.set_first_point(a.x, a.y);
    screen_->state.set_second_point(b.x, b.y);
    get_block(*screen_, array, start);
  }
  void place(const IntegerArray& array, std::size_t start, Point16 at, PutAction action) {
    screen_->state.set_first_point(at.x, at.y);
    put_block(*screen_, array, start, action);
  }

 private:
  std::unique_ptr<GraphicsScreen> screen_;
};

// Image byte k from element start, read by the layout's own rule.
std::uint8_t byte_at(const IntegerArray& array, std::size_t start, std::size_t k) {
  // Each element holds two bytes, the low one first, so byte 5 is the high half of element start +
  // 2. The cast to unsigned comes first to keep a negative element from spreading its sign bit
  // when shifted.
  const auto word = static_cast<std::uint16_t>(array[start + k / 2]);
  return static_cast<std::uint8_t>(k % 2 == 0 ? word & 0xFF : word >> 8);
}

// The colour of pixel (j, r) of a w-wide image, decoded plane by plane.
int image_colour(const IntegerArray& array, std::size_t start, int w, int j, int r) {
  // A plane row is rounded up to whole bytes: width 8 needs one, 9 needs two and 41 needs six.
  const int plane_bytes = (w + 7) / 8;
  int colour = 0;
  for (int p = 0; p < 4; ++p) {
    // Four header bytes come first, and each pixel row then stores its four plane rows one after
    // another. For width 41, pixel 40 of row 1 in plane 2 is in byte 4 + (1 * 4 + 2) * 6 + 5 = 45.
    const std::size_t k = 4 + static_cast<std::size_t>((r * 4 + p) * plane_bytes + j / 8);
    // Bit 7 is the leftmost pixel of a byte, and plane p supplies bit p of the colour.
    colour |= ((byte_at(array, start, k) >> (7 - j % 8)) & 1) << p;
  }
  return colour;
}

TEST_F(BlockTest, CaptureWritesTheHeaderAndPlaneRowsAndNothingBeyond) {
  IntegerArray array(651, 0x1234);
  // Both corners belong to the image, so 0 to 40 is 41 pixels each way.
  capture(array, 0, {0, 0}, {40, 40});
  EXPECT_EQ(array[0], 41);
  EXPECT_EQ(array[1], 41);
  for (int r = 0; r < 41; ++r) {
    for (int j = 0; j < 41; ++j) {
      ASSERT_EQ(image_colour(array, 0, 41, j, r), screen().canvas.read_pixel(j, r))
          << j << "," << r;
    }
    // Bits 40..47 of each plane row: only bit 7 (pixel 40) may be set.
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(byte_at(array, 0, static_cast<std::size_t>(4 + (r * 4 + p) * 6 + 5)) & 0x7F, 0);
    }
  }
  // The image takes 4 + 41 * 4 * 6 = 988 bytes, which is 494 elements. From there on the fill
  // value must be intact.
  for (std::size_t i = 494; i < array.size(); ++i) ASSERT_EQ(array[i], 0x1234) << i;

  IntegerArray reversed(651, 0x1234);
  // The corners may come in either order along each axis; the image is the same as from top left
  // to bottom right.
  capture(reversed, 0, {40, 40}, {0, 0});
  EXPECT_EQ(reversed, array);
  IntegerArray mixed(651, 0x1234);
  capture(mixed, 0, {0, 40}, {40, 0});
  EXPECT_EQ(mixed, array);
}

TEST_F(BlockTest, CaptureFromALaterStartElementKeepsTheOddByteAfterTheImage) {
  // A 3 x 1 image is 4 + 4 bytes; a 9 x 1 image 4 + 8; a 1 x 3 image 4 + 12.
  screen().canvas.plot_pixel(10, 10, 0b1010);
  screen().canvas.plot_pixel(11, 10, 0b0101);
  screen().canvas.plot_pixel(12, 10, 0b1111);
  IntegerArray array(10, 0x7777);
  // The eight image bytes fill elements 3 to 6, so elements 2 and 7 are the direct neighbours that
  // must keep the fill value.
  capture(array, 3, {10, 10}, {12, 10});
  EXPECT_EQ(array[0], 0x7777);
  EXPECT_EQ(array[2], 0x7777);
  EXPECT_EQ(array[3], 3);
  EXPECT_EQ(array[4], 1);
  // Plane bytes 0..3 of the row: pixels 1010, 0101, 1111 give
  // plane 0: 011, plane 1: 101, plane 2: 011, plane 3: 101 (msb first).
  EXPECT_EQ(static_cast<std::uint16_t>(array[5]), 0xA060);
  // Plane 2 is 011, padded to 0x60, and plane 3 is 101, padded to 0xA0. With the low byte first
  // they make 0xA060, as planes 0 and 1 do in the element before.
  EXPECT_EQ(static_cast<std::uint16_t>(array[6]), 0xA060);
  EXPECT_EQ(array[7], 0x7777);
}

TEST_F(BlockTest, CaptureChecksStartThenSizeThenScreenBeforeWriting) {
  // The 41 x 41 image needs 494 elements, so start 157 of 651 just fits and 158 is one short. A
  // start at or past the end gives the subscript error instead, even where the size would fail
  // too. The corners at the 16-bit limits span 65536 pixels, a width that must be refused and not
  // wrap round.
  const struct {
    std::size_t elements;
    std::size_t start;
    Point16 a, b;
    ErrorCode code;
  } cases[] = {
      {494, 0, {0, 0}, {40, 40}, ErrorCode::None},
      {493, 0, {0, 0}, {40, 40}, ErrorCode::IllegalFunctionCall},
      {651, 157, {0, 0}, {40, 40}, ErrorCode::None},
      {651, 158, {0, 0}, {40, 40}, ErrorCode::IllegalFunctionCall},
      {651, 651, {0, 0}, {40, 40}, ErrorCode::SubscriptOutOfRange},
      {651, 650, {0, 0}, {0, 0}, ErrorCode::IllegalFunctionCall},
      {651, 700, {0, 0}, {0, 0}, ErrorCode::SubscriptOutOfRange},
      {0, 0, {0, 0}, {0, 0}, ErrorCode::SubscriptOutOfRange},
      {651, 0, {-1, 0}, {10, 10}, ErrorCode::IllegalFunctionCall},
      {651, 0, {630, 340}, {640, 349}, ErrorCode::IllegalFunctionCall},
      {651, 0, {630, 340}, {639, 350}, ErrorCode::IllegalFunctionCall},
      {651, 0, {629, 339}, {639, 349}, ErrorCode::None},
      {651, 0, {-32768, -32768}, {32767, 32767}, ErrorCode::IllegalFunctionCall},
  };
  for (const auto& c : cases) {
    IntegerArray array(c.elements, 0x4321);
    const IntegerArray before = array;
    EXPECT_EQ(error_of([&] { capture(array, c.start, c.a, c.b); }), c.code)
        << c.elements << " " << c.start << " " << c.b.x;
    // A refused capture must leave the array as it was, header included.
    if (c.code != ErrorCode::None) {
      EXPECT_EQ(array, before);
    }
  }
}

TEST_F(BlockTest, PenRules) {
  IntegerArray array(651, 0);
  // The pen ends at the second corner as given, here the top left one, and not at a corner chosen
  // after sorting.
  capture(array, 0, {40, 40}, {3, 2});
  EXPECT_EQ(screen().state.pen, (Point16{3, 2}));
  EXPECT_FALSE(screen().state.first_slot || screen().state.second_slot);
  place(array, 0, {100, 200}, PutAction::Copy);
  EXPECT_EQ(screen().state.pen, (Point16{100, 200}));
  EXPECT_FALSE(screen().state.first_slot);
  // A refused placement has still taken its point.
  EXPECT_EQ(error_of([&] {
              // The image is 38 pixels wide, columns 3 to 40, so from 620 it would reach column
              // 657.
              place(array, 0, {620, 5}, PutAction::Copy);
            }),
            ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(screen().state.pen, (Point16{620, 5}));
}

TEST_F(BlockTest, ActionsCombineEachPixelWithTheImage) {
  const Point16 from{3, 5};
  // Column 3 is bit position 3 of its byte and column 13 is position 5, so the image has to be
  // shifted on its way back.
  const Point16 to{13, 40};
  constexpr int w = 21, h = 10;
  IntegerArray array(200, 0);
  capture(array, 0, from, {23, 14});
  const struct {
    PutAction action;
    std::function<int(int, int)> combine;
  } cases[] = {
      {PutAction::Or, [](int old, int img) { return old | img; }},
      {PutAction::And, [](int old, int img) { return old & img; }},
      {PutAction::CopyInverted, [](int, int img) { return 15 - img; }},
      {PutAction::Copy, [](int, int img) { return img; }},
      {PutAction::ExclusiveOr, [](int old, int img) { return old ^ img; }},
  };
  for (const auto& c : cases) {
    // The old picture is needed as an operand for the expected colours as well as for the restore
    // at the end of the round.
    const Picture before = screen().canvas.pixels;
    place(array, 0, to, c.action);
    for (int y = to.y - 1; y <= to.y + h; ++y) {
      // The check reaches at least a byte's width past both sides and one row above and below,
      // where a wrong edge mask would leave traces.
      for (int x = to.x - 9; x <= to.x + w + 8; ++x) {
        const int old = before[pixel_offset(x, y)];
        const bool inside = x >= to.x && x < to.x + w && y >= to.y && y < to.y + h;
        const int want =
            inside ? c.combine(old, image_colour(array, 0, w, x - to.x, y - to.y)) : old;
        ASSERT_EQ(screen().canvas.read_pixel(x, y), want)
            << static_cast<int>(c.action) << " at " << x << "," << y;
      }
    }
    // Each action starts from the same picture, so an error in one does not carry over into the
    // next.
    screen().canvas.pixels = before;
  }
}

TEST_F(BlockTest, PlacingAtTheCapturePoint) {
  IntegerArray array(651, 0);
  capture(array, 0, {5, 7}, {45, 47});
  const Picture captured = screen().canvas.pixels;

  place(array, 0, {5, 7}, PutAction::Copy);
  EXPECT_EQ(screen().canvas.pixels, captured);

  // A pixel combined with itself by exclusive or gives 0. Doing it again gives 0 ^ c = c, which
  // brings the old picture back.
  place(array, 0, {5, 7}, PutAction::ExclusiveOr);
  for (int y = 7; y <= 47; ++y) {
    for (int x = 5; x <= 45; ++x) ASSERT_EQ(screen().canvas.read_pixel(x, y), 0) << x << "," << y;
  }
  place(array, 0, {5, 7}, PutAction::ExclusiveOr);
  EXPECT_EQ(screen().canvas.pixels, captured);

  place(array, 0, {5, 7}, PutAction::CopyInverted);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      const int c = captured[pixel_offset(x, y)];
      const bool inside = x >= 5 && x <= 45 && y >= 7 && y <= 47;
      ASSERT_EQ(screen().canvas.read_pixel(x, y), inside ? 15 - c : c) << x << "," << y;
    }
  }
}

// Every width 1..20 captured at every x offset within a byte and placed at
// another offset arrives pixel for pixel, and nothing around it changes.
TEST_F(BlockTest, UnalignedImagesArrivePixelForPixel) {
  for (int w = 1; w <= 20; ++w) {
    for (int from_x = 0; from_x < 8; ++from_x) {
      // The target column runs through 300 to 307: width 3 from offset 2 gives 300 + 9 % 8 = 301.
      // Together the loops cover many pairs of source and target alignment.
      const int to_x = 300 + (from_x * 3 + w) % 8;
      IntegerArray array(100, 0);
      capture(array, 0, {static_cast<std::int16_t>(from_x + 16), 0},
              {static_cast<std::int16_t>(from_x + 16 + w - 1), 2});
      // Earlier placements stay on the picture. They touch rows 100 to 102 only, so the source in
      // rows 0 to 2 remains as it was.
      const Picture before = screen().canvas.pixels;
      place(array, 0, {static_cast<std::int16_t>(to_x), 100}, PutAction::Copy);
      for (int y = 99; y <= 103; ++y) {
        for (int x = to_x - 8; x < to_x + w + 8; ++x) {
          const bool inside = x >= to_x && x < to_x + w && y >= 100 && y <= 102;
          // x - to_x is the column inside the image; adding the left edge of the capture finds the
          // pixel it came from.
          const int want = inside ? before[pixel_offset(from_x + 16 + x - to_x, y - 100)]
                                  : before[pixel_offset(x, y)];
          ASSERT_EQ(screen().canvas.read_pixel(x, y), want)
              << w << " " << from_x << " " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(BlockTest, PlacementMustFitWhollyOnTheScreen) {
  IntegerArray array(651, 0);
  capture(array, 0, {0, 0}, {40, 40});
  // For a 41 x 41 image the last valid position is (599, 309), since 599 + 40 = 639 and 309 + 40 =
  // 349. At 32767 the far corner no longer fits in 16 bits, and the placement must still be
  // refused.
  const struct {
    Point16 at;
    ErrorCode code;
  } cases[] = {
      {{599, 309}, ErrorCode::None},
      {{600, 0}, ErrorCode::IllegalFunctionCall},
      {{0, 310}, ErrorCode::IllegalFunctionCall},
      {{-1, 0}, ErrorCode::IllegalFunctionCall},
      {{0, -1}, ErrorCode::IllegalFunctionCall},
      {{-41, -41}, ErrorCode::IllegalFunctionCall},
      {{-32768, 0}, ErrorCode::IllegalFunctionCall},
      {{32767, 32767}, ErrorCode::IllegalFunctionCall},
  };
  for (const auto& c : cases) {
    // The copy is taken anew for each case because the accepted placement changes the picture.
    const Picture before = screen().canvas.pixels;
    EXPECT_EQ(error_of([&] { place(array, 0, c.at, PutAction::CopyInverted); }), c.code)
        << c.at.x << "," << c.at.y;
    if (c.code != ErrorCode::None) {
      EXPECT_EQ(screen().canvas.pixels, before);
    }
  }
}

TEST_F(BlockTest, AnActionOutsideTheFiveIsRefusedAfterThePointIsTaken) {
  IntegerArray array(651, 0);
  capture(array, 0, {0, 0}, {40, 40});
  // -1 and 5 lie outside the five actions on either side, and 0x7FFF is the largest 16-bit value.
  for (const std::int16_t action : std::initializer_list<std::int16_t>{-1, 5, 0x7FFF}) {
    const Picture before = screen().canvas.pixels;
    EXPECT_EQ(error_of([&] {
                place(array, 0, {3, 5}, static_cast<PutAction>(action));
              }),
              ErrorCode::IllegalFunctionCall)
        << action;
    EXPECT_EQ(screen().canvas.pixels, before) << action;
    // The point is used up even though the action is refused: the pen has moved there and the slot
    // is empty.
    EXPECT_EQ(screen().state.pen, (Point16{3, 5}));
    EXPECT_FALSE(screen().state.first_slot.has_value());
  }
}

TEST_F(BlockTest, HeadersThatDoNotMatchTheArrayAreRefused) {
  // The size is worked out from the header at the start element and compared with what the array
  // holds from there on. An 8 x 1 image needs four elements and fits from 5 in an array of ten; a
  // 9 x 1 image needs six and does not fit from 6. Start 9 has no room for the two header
  // elements, while start 10 is already outside the array.
  const struct {
    IntegerArray array;
    std::size_t start;
    ErrorCode code;
  } cases[] = {
      // 41 x 41 needs 494 elements from the start.
      {[] {
         IntegerArray a(493, 0);
         a[0] = a[1] = 41;
         return a;
       }(),
       0, ErrorCode::IllegalFunctionCall},
      {[] {
         IntegerArray a(494, 0);
         a[0] = a[1] = 41;
         return a;
       }(),
       0, ErrorCode::None},
      {[] {
         IntegerArray a(10, 0);
         a[5] = 8;
         a[6] = 1;
         return a;
       }(),
       5, ErrorCode::None},
      {[] {
         IntegerArray a(10, 0);
         a[6] = 9;
         a[7] = 1;
         return a;
       }(),
       6, ErrorCode::IllegalFunctionCall},
      {IntegerArray(10, 0), 9, ErrorCode::IllegalFunctionCall},
      {IntegerArray(10, 0), 10, ErrorCode::SubscriptOutOfRange},
      {IntegerArray{}, 0, ErrorCode::SubscriptOutOfRange},
      // A width or height of 0 has no bottom-right corner on the screen.
      {IntegerArray{0, 5, 0, 0}, 0, ErrorCode::IllegalFunctionCall},
      {IntegerArray{5, 0, 0, 0}, 0, ErrorCode::IllegalFunctionCall},
      {IntegerArray{-1, -1, 0, 0}, 0, ErrorCode::IllegalFunctionCall},
  };
  for (const auto& c : cases) {
    const Picture before = screen().canvas.pixels;
    EXPECT_EQ(error_of([&] {
                place(c.array, c.start, {0, 0}, PutAction::Copy);
              }),
              c.code)
        << c.array.size() << " " << c.start;
    if (c.code != ErrorCode::None) {
      EXPECT_EQ(screen().canvas.pixels, before);
    }
  }
}

TEST_F(BlockTest, TextModeIsRefused) {
  IntegerArray array(651, 0);
  screen().state.mode = 0;
  EXPECT_EQ(error_of([&] { capture(array, 0, {0, 0}, {40, 40}); }), ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(array, IntegerArray(651, 0));
  // The header now describes a 2 x 2 image that fits both the array and the screen, so text mode
  // is the only reason left to refuse it.
  array[0] = array[1] = 2;
  EXPECT_EQ(error_of([&] {
              place(array, 0, {0, 0}, PutAction::Copy);
            }),
            ErrorCode::IllegalFunctionCall);
}

}  // namespace
}  // namespace vtx
