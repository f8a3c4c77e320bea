// Code page 437 and UTF-8.
#include "platform/common/code_page_437.hpp"

#include "console/code_page.hpp"

namespace vtx {

namespace {

// Characters that look like one of the code page's and are typed for it.
struct Alias {
  char32_t character;
  std::uint8_t code;
};
constexpr Alias aliases[] = {
    {0x03B2, 0xE1},  // Greek small beta: sharp s
    {0x03BC, 0xE6},  // Greek small mu: micro sign
    {0x2126, 0xEA},  // ohm sign: Greek capital omega
    {0x2208, 0xEE},  // element of: Greek small epsilon
    {0x2211, 0xE4},  // n-ary summation: Greek capital sigma
};

}  // namespace

std::optional<std::uint8_t> code_page_437_from_unicode(char32_t character) {
  if (const std::optional<std::uint8_t> code = unicode_to_cp437(character)) return code;
  for (const Alias& a : aliases) {
    if (a.character == character) return a.code;
  }
  return std::nullopt;
}

char32_t next_utf8_character(std::string_view text, std::size_t& position) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(position);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    ++position;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    smallest = 0x10000;
  } else {
    ++position;
    return 0xFFFD;
  }
  if (position + length > text.size()) {
    ++position;
    return 0xFFFD;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(position + i);
    if ((next & 0xC0) != 0x80) {
      ++position;
      return 0xFFFD;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++position;
    return 0xFFFD;
  }
  position += length;
  return value;
}

}  // namespace vtx
