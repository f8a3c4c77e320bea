// The table of typed variables that pen-command strings can refer to, and
// the three-byte references that name them.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text_string.hpp"

namespace vtx {

// The kind byte of a reference; the numbers are the variables' sizes.
enum class VariableKind : std::uint8_t { Integer = 2, String = 3, Single = 4, Double = 8 };

// One variable; only the field of its kind is used.
struct Variable {
  VariableKind kind = VariableKind::Integer;
  std::int16_t integer = 0;
  TextString string;
  float single = 0.0f;
  double real = 0.0;
};

// Variables reached by a 16-bit handle. The programs make none; callers that
// pass references (tests, tools) make the ones they need. Handles are given
// out from 0 upwards, and a table holds at most 65536 variables.
class VariableTable {
 public:
  std::uint16_t add_integer(std::int16_t value);
  std::uint16_t add_string(const TextString& value);
  std::uint16_t add_single(float value);
  std::uint16_t add_double(double value);

  // The variable that handle names when it is of the given kind, else
  // nullptr. Pointers stay valid until the next add.
  const Variable* find(std::uint8_t kind, std::uint16_t handle) const;

  // The three bytes of a reference to the variable of handle: kind byte,
  // then the handle with its low byte first.
  TextString reference(std::uint16_t handle) const;

 private:
  std::uint16_t add(Variable variable);

  std::vector<Variable> variables_;
};

// The reference bytes for any kind byte and handle, also ones that name
// nothing.
TextString variable_reference(std::uint8_t kind, std::uint16_t handle);

}  // namespace vtx
