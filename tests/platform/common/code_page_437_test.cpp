// Typed Unicode text into code page 437.
#include "platform/common/code_page_437.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "console/code_page.hpp"

namespace vtx {
namespace {

// Checks the mapping from Unicode characters to code page 437, its round trip through the opposite
// mapping, and the decoding of UTF-8 text into characters. A character without a code gives an
// empty optional, while malformed UTF-8 gives U+FFFD and decoding goes on.
TEST(SdlCodePage437, UnicodeCharactersMapOntoTheirCodes) {
  const struct {
    char32_t character;
    std::optional<std::uint8_t> code;
  } cases[] = {
      {U'A', 65},     {U'~', 126},    {0x00E9, 0x82}, {0x00C7, 0x80},
      {0x2591, 0xB0}, {0x2588, 0xDB}, {0x263A, 0x01}, {0x2302, 0x7F},
      {0x00A0, 0xFF}, {0x00B2, 0xFD}, {0x03B2, 0xE1}, {0x00DF, 0xE1},
      {0x20AC, {}},   {0, {}},        {0x7F, {}},     {0x1F600, {}},
  };
  // Two characters may share a code, as 0x03B2 and 0x00DF do with 0xE1. Code 0x7F is reached from
  // 0x2302, not from character 0x7F.
  for (const auto& c : cases) {
    EXPECT_EQ(code_page_437_from_unicode(c.character), c.code)
        << std::hex << static_cast<std::uint32_t>(c.character);
  }
}

TEST(SdlCodePage437, EveryCodeComesBackFromTheCharacterItShows) {
  for (int code = 1; code < 256; ++code) {
    const char32_t shown = cp437_to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(code_page_437_from_unicode(shown), code) << code;
  }
}

TEST(SdlCodePage437, Utf8DecodingSkipsMalformedBytes) {
  const struct {
    std::string_view text;
    std::vector<char32_t> expected;
  } cases[] = {
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {U'a', 0xE9, 0x20AC, 0x1F600}},
      {"\xC3", {0xFFFD}},                          // cut short
      {"\x80z", {0xFFFD, U'z'}},                   // a continuation byte alone
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // too long a form
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"\xE2\x28\xA1", {0xFFFD, U'(', 0xFFFD}},    // a broken sequence
  };
  for (const auto& c : cases) {
    std::vector<char32_t> decoded;
    // The call moves i on itself, and must do so even on a malformed byte or the loop would never
    // end.
    for (std::size_t i = 0; i < c.text.size();) decoded.push_back(next_utf8_character(c.text, i));
    EXPECT_EQ(decoded, c.expected);
  }
}

}  // namespace
}  // namespace vtx
