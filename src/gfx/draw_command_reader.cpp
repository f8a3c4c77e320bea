// The reading of pen-command strings.
#include "gfx/draw_command_reader.hpp"

#include <cassert>
#include <cmath>

#include "runtime/error.hpp"

namespace vtx {

namespace {

constexpr int max_digits = 5;

[[noreturn]] void illegal() {
  raise_fatal_error(ErrorCode::IllegalFunctionCall);
}

// Keeps the low 16 bits and forces the sign of a negative value: 70000.0 gives 4464, and -65536.0,
// whose low word is 0, gives -32768.
std::int16_t low_word_of_real(double value) {
  const double rounded = std::nearbyint(value);
  // NaN fails both comparisons.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    raise_fatal_error(ErrorCode::Overflow);
  }
  const auto whole = static_cast<std::int32_t>(rounded);
  auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(whole) & 0xFFFFu);
  if (whole < 0) low = static_cast<std::uint16_t>(low | 0x8000u);
  return static_cast<std::int16_t>(low);
}

}  // namespace

// Moves position_ past spaces, so a skip straight after it consumes exactly the character
// returned. The folding covers every code from 96 up, not just letters: "{" reads as "[".
std::optional<std::uint8_t> CommandReader::peek() {
  while (position_ < text_.size() && text_[position_] == ' ') ++position_;
  if (position_ >= text_.size()) return std::nullopt;
  const auto c = static_cast<std::uint8_t>(text_[position_]);
  return c >= 96 ? static_cast<std::uint8_t>(c - 32) : c;
}

// Steps over one raw byte. Without a peek before it, that byte could be a space instead of the
// character meant.
void CommandReader::skip() {
  assert(position_ < text_.size());
  ++position_;
}

std::int16_t CommandReader::read_number() {
  if (!peek()) illegal();
  bool negative = false;
  for (;;) {
    const auto c = peek();
    if (!c) break;  // no digits after the signs: 0
    // Each "-" flips the sign, so "--5" is 5. The sign also applies to a value read through "=".
    if (*c == '+') {
      skip();
    } else if (*c == '-') {
      negative = !negative;
      skip();
    } else {
      break;
    }
  }
  std::int16_t value = 0;
  if (peek() == '=') {
    skip();
    value = read_numeric_reference();
  } else {
    value = read_digits();
  }
  if (!negative) return value;
  // Negating in unsigned arithmetic leaves -32768 as -32768.
  return static_cast<std::int16_t>(0u - static_cast<std::uint16_t>(value));
}

// Since peek skips spaces between digits too, "1 2" reads as 12.
std::int16_t CommandReader::read_digits() {
  std::uint16_t value = 0;
  for (int digits = 0;; ++digits) {
    const auto c = peek();
    if (!c) break;
    // Tested before the character is looked at, so after five digits anything but trailing spaces
    // is error 5, even a "," or ";".
    if (digits == max_digits) illegal();
    // A ";" belongs to the number and is consumed, while a "," is left for the caller to require.
    if (*c == ';') {
      skip();
      break;
    }
    if (*c < '0' || *c > '9') break;  // "," and other characters stay
    skip();
    // Wraps modulo 65536: 99999 becomes 34463, returned as -31073.
    value = static_cast<std::uint16_t>(value * 10u + (*c - '0'));
  }
  return static_cast<std::int16_t>(value);
}

CommandReader::Reference CommandReader::read_reference_bytes() {
  peek();  // spaces before the kind byte are skipped like anywhere else
  // peek never moves position_ beyond the size, so this subtraction cannot wrap.
  if (text_.size() - position_ < 3) illegal();
  const auto kind = static_cast<std::uint8_t>(text_[position_]);
  if (kind >= 9) illegal();
  const auto low = static_cast<std::uint8_t>(text_[position_ + 1]);
  const auto high = static_cast<std::uint8_t>(text_[position_ + 2]);
  position_ += 3;
  // The handle is stored low byte first: bytes 0x34, 0x12 give 0x1234.
  return Reference{kind, static_cast<std::uint16_t>(low | (high << 8))};
}

// A missing table and a handle that the table does not find both end in error 5.
const Variable& CommandReader::find(Reference reference) const {
  const Variable* variable =
      variables_ ? variables_->find(reference.kind, reference.handle) : nullptr;
  if (!variable) illegal();
  return *variable;
}

std::int16_t CommandReader::read_numeric_reference() {
  const Reference reference = read_reference_bytes();
  // The kind is checked before the lookup, so a string reference is a type mismatch even if its
  // handle names nothing.
  if (reference.kind == static_cast<std::uint8_t>(VariableKind::String)) {
    raise_fatal_error(ErrorCode::TypeMismatch);
  }
  return number_from_variable(find(reference));
}

// Returns a reference, not a copy. A reader built on it keeps only a view, so the string must stay
// unchanged while that reader is in use.
const TextString& CommandReader::read_string_reference() {
  const Reference reference = read_reference_bytes();
  if (reference.kind != static_cast<std::uint8_t>(VariableKind::String)) {
    raise_fatal_error(ErrorCode::TypeMismatch);
  }
  return find(reference).string;
}

std::int16_t number_from_variable(const Variable& variable) {
  switch (variable.kind) {
    case VariableKind::Integer:
      return variable.integer;
    case VariableKind::Single:
      return low_word_of_real(static_cast<double>(variable.single));
    case VariableKind::Double:
      return low_word_of_real(variable.real);
    case VariableKind::String:
      break;
  }
  raise_fatal_error(ErrorCode::TypeMismatch);
}

}  // namespace vtx
