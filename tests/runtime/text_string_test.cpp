// TextString limits, to_upper and compare_text.
#include "runtime/text_string.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "runtime/error.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

using test::error_of;

// Checks the byte string's code range, length limit, upper-casing and ordering. The bytes helper
// builds strings one byte at a time, so zero bytes and values above 127 can stand in the tables
// beside plain literals. Failing calls go through error_of, which yields None when nothing fails.
TextString bytes(std::initializer_list<std::uint8_t> list) {
  TextString s;
  for (const std::uint8_t b : list) s.append_byte(b);
  return s;
}

TEST(TextString, CharacterCodeOutside0To255IsIllegal) {
  for (const int code : {-1, 256, 32767, -32768}) {
    EXPECT_EQ(error_of([code] { TextString::from_code(code); }), ErrorCode::IllegalFunctionCall)
        << code;
  }
  EXPECT_EQ(TextString::from_code(0), bytes({0}));
  EXPECT_EQ(TextString::from_code(255), bytes({255}));
}

TEST(TextString, ConcatenationBeyond32767BytesIsIllegal) {
  TextString s(std::string(32766, 'a'));
  s.append(TextString("b"));
  EXPECT_EQ(s.size(), 32767u);
  // The string is now exactly full, so a single further byte must fail by either route.
  EXPECT_EQ(error_of([&] { s.append_byte('c'); }), ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(error_of([&] { s.append(TextString("c")); }), ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(s.size(), 32767u);  // unchanged by the failed appends
  // Doubling 16384 gives 32768, one past the limit, with the string as its own argument.
  TextString half(std::string(16384, 'a'));
  EXPECT_EQ(error_of([&] { half.append(half); }), ErrorCode::IllegalFunctionCall);
  // Adding nothing to a full string is allowed: the limit concerns the resulting length.
  EXPECT_EQ(error_of([&] { s.append(TextString()); }), ErrorCode::None);
}

TEST(TextString, ToUpperChangesOnlyAsciiLetters) {
  const struct {
    TextString in, out;
  } cases[] = {
      {bytes({101}), TextString("E")}, {TextString("E"), TextString("E")},
      {bytes({130}), bytes({130})},    {bytes({0, 101}), bytes({0, 69})},
      {TextString(), TextString()},    {TextString("az`{@[AZ09"), TextString("AZ`{@[AZ09")},
  };
  for (const auto& c : cases) EXPECT_EQ(to_upper(c.in), c.out) << c.in.view();
  // Every byte value sits at the index equal to itself, so upper[b] is the mapping of b: 97
  // becomes 65, while 96 and 123 stay.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const TextString upper = to_upper(TextString(all));
  // Stops here on a wrong length, before the loop indexes all 256 places.
  ASSERT_EQ(upper.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(upper[static_cast<std::size_t>(b)], b >= 'a' && b <= 'z' ? b - 32 : b) << b;
  }
}

TEST(TextString, CompareTextIsByteWiseUnsignedWithShorterFirst) {
  const struct {
    TextString a, b;
    TextOrder order;
  } cases[] = {
      {TextString("E"), TextString("E"), TextOrder::Equal},
      {bytes({101}), TextString("E"), TextOrder::Greater},
      {TextString(), TextString(), TextOrder::Equal},
      {TextString("E"), TextString("EE"), TextOrder::Less},
      {TextString(), TextString("E"), TextOrder::Less},
      {bytes({0, 69}), TextString("E"), TextOrder::Less},
      {bytes({200}), bytes({100}), TextOrder::Greater},  // unsigned, not signed char
      {TextString("abd"), TextString("abc"), TextOrder::Greater},
      {TextString("abc"), TextString("abd"), TextOrder::Less},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_text(c.a, c.b), c.order) << c.a.view() << " vs " << c.b.view();
    // Negation swaps Less and Greater and keeps Equal, which relies on the enumerators being
    // opposite numbers around zero.
    const TextOrder reverse = static_cast<TextOrder>(-static_cast<int>(c.order));
    EXPECT_EQ(compare_text(c.b, c.a), reverse) << c.b.view() << " vs " << c.a.view();
  }
}

}  // namespace
}  // namespace vtx
