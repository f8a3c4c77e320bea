// TextString limits, upper-casing and comparison.
#include "runtime/text_string.hpp"

#include "runtime/error.hpp"

namespace vtx {

// Builds byte strings, grows them under a length limit and orders them by unsigned byte value.
// Both append calls test the limit before they change anything, so a refused call leaves the
// string as it was. This constructor makes no such test.
TextString::TextString(std::string_view bytes) : bytes_(bytes) {}

TextString TextString::from_code(int code) {
  if (code < 0 || code > 255) raise_fatal_error(ErrorCode::IllegalFunctionCall);
  TextString s;
  s.bytes_.push_back(static_cast<char>(code));
  return s;
}

TextString& TextString::append(const TextString& other) {
  // The limit itself is allowed: 16384 + 16383 bytes fit, 16384 + 16384 do not.
  if (bytes_.size() + other.bytes_.size() > text_string_max_bytes) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  bytes_ += other.bytes_;
  return *this;
}

TextString& TextString::append_byte(std::uint8_t byte) {
  if (bytes_.size() + 1 > text_string_max_bytes) raise_fatal_error(ErrorCode::IllegalFunctionCall);
  bytes_.push_back(static_cast<char>(byte));
  return *this;
}

TextString to_upper(const TextString& text) {
  TextString out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t b = text[i];
    out.append_byte(b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 32) : b);
  }
  return out;
}

TextOrder compare_text(const TextString& a, const TextString& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The first differing byte decides, whatever the lengths; byte 0x80 sorts after 'z' because
    // the index operator yields unsigned values.
    if (a[i] != b[i]) return a[i] < b[i] ? TextOrder::Less : TextOrder::Greater;
  }
  if (a.size() == b.size()) return TextOrder::Equal;
  return a.size() < b.size() ? TextOrder::Less : TextOrder::Greater;
}

}  // namespace vtx
