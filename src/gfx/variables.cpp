// The table of typed variables.
#include "gfx/variables.hpp"

#include <cassert>
#include <utility>

namespace vtx {

// Keeps the variables in one vector, where a variable's index is its handle. The typed adders fill
// the field of their kind and pass through add; find gives a variable back only when handle and
// kind both fit. Nothing is removed or reordered, so a handle keeps its meaning while the table
// grows.
std::uint16_t VariableTable::add(Variable variable) {
  // Tested before the push: 65535 entries still admit one more, with handle 0xFFFF, after which
  // the cast would wrap to 0.
  assert(variables_.size() <= 0xFFFF);
  variables_.push_back(std::move(variable));
  return static_cast<std::uint16_t>(variables_.size() - 1);
}

std::uint16_t VariableTable::add_integer(std::int16_t value) {
  Variable variable;
  variable.kind = VariableKind::Integer;
  variable.integer = value;
  return add(std::move(variable));
}

std::uint16_t VariableTable::add_string(const TextString& value) {
  Variable variable;
  variable.kind = VariableKind::String;
  variable.string = value;
  return add(std::move(variable));
}

std::uint16_t VariableTable::add_single(float value) {
  Variable variable;
  variable.kind = VariableKind::Single;
  variable.single = value;
  return add(std::move(variable));
}

std::uint16_t VariableTable::add_double(double value) {
  Variable variable;
  variable.kind = VariableKind::Double;
  variable.real = value;
  return add(std::move(variable));
}

const Variable* VariableTable::find(std::uint8_t kind, std::uint16_t handle) const {
  if (handle >= variables_.size()) return nullptr;
  const Variable& variable = variables_[handle];
  // Compared as numbers, so a byte that is no VariableKind finds nothing.
  if (static_cast<std::uint8_t>(variable.kind) != kind) return nullptr;
  return &variable;
}

TextString VariableTable::reference(std::uint16_t handle) const {
  assert(handle < variables_.size());
  return variable_reference(static_cast<std::uint8_t>(variables_[handle].kind), handle);
}

// Kind 2 with handle 0x1234 gives the bytes 02 34 12.
TextString variable_reference(std::uint8_t kind, std::uint16_t handle) {
  TextString bytes;
  bytes.append_byte(kind);
  bytes.append_byte(static_cast<std::uint8_t>(handle & 0xFFu));
  bytes.append_byte(static_cast<std::uint8_t>(handle >> 8));
  return bytes;
}

}  // namespace vtx
