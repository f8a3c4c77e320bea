// The reading of one pen-command string: characters with spaces skipped and
// lower case folded, numbers, and variable references.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/variables.hpp"
#include "runtime/text_string.hpp"

namespace vtx {

// Reads one string from its start. The string and the table must outlive
// the reader; variables may be nullptr (every reference then names no
// variable). Every failure is a fatal error.
class CommandReader {
 public:
  CommandReader(const TextString& text, const VariableTable* variables)
      : text_(text.view()), variables_(variables) {}

  // The next character as commands see it: spaces skipped, 32 taken off
  // codes of 96 and up. Empty at the end of the string. Consumes nothing
  // but the spaces.
  std::optional<std::uint8_t> peek();
  // Consumes the character that peek gives; the string is not exhausted.
  void skip();
  bool exhausted() { return !peek(); }

  // A number where one is due: signs, then "=" and a reference or up to
  // five digits (none give 0). Error 5 when the string is exhausted where
  // the number begins.
  std::int16_t read_number();
  // The string that the reference at the reading position names (X).
  const TextString& read_string_reference();

 private:
  struct Reference {
    std::uint8_t kind;
    std::uint16_t handle;
  };

  std::int16_t read_digits();
  std::int16_t read_numeric_reference();
  // The kind byte and handle; error 5 for a kind of 9 or more or when fewer
  // than three bytes are left. The bytes are taken as they are.
  Reference read_reference_bytes();
  const Variable& find(Reference reference) const;

  std::string_view text_;
  std::size_t position_ = 0;
  const VariableTable* variables_;
};

// The number a numeric variable gives after "=": an integer as it is; a
// real rounded to nearest, ties to even, to 32 bits (error 6 outside), of
// which the low 16 bits are used, bit 15 set when negative.
std::int16_t number_from_variable(const Variable& variable);

}  // namespace vtx
