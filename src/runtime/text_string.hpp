// TextString: the byte strings the programs build, compare and print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vtx {

inline constexpr std::size_t text_string_max_bytes = 32767;

// A byte string of 0 to 32767 bytes in the PC character set. Strings of up
// to 15 bytes (every key string, every prompt piece) live inside the object,
// so making them allocates nothing.
class TextString {
 public:
  TextString() = default;
  // A literal; the caller's text is within the limit.
  TextString(std::string_view bytes);  // NOLINT(google-explicit-constructor)

  // The one-byte string of a character code; error 5 outside 0..255.
  static TextString from_code(int code);

  // Appends; error 5 when the result would exceed 32767 bytes.
  TextString& append(const TextString& other);
  TextString& append_byte(std::uint8_t byte);

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::uint8_t operator[](std::size_t i) const { return static_cast<std::uint8_t>(bytes_[i]); }
  std::string_view view() const { return bytes_; }
  void clear() { bytes_.clear(); }

  friend bool operator==(const TextString&, const TextString&) = default;

 private:
  std::string bytes_;
};

enum class TextOrder : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

// Bytes 'a'..'z' become 'A'..'Z'; every other byte stays.
TextString to_upper(const TextString& text);
// Byte-wise comparison as unsigned values; a shorter prefix is the lesser.
TextOrder compare_text(const TextString& a, const TextString& b);

}  // namespace vtx
