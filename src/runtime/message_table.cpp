// The message table.
#include "runtime/message_table.hpp"

#include <array>
#include <utility>

namespace vtx {

namespace {

// Finds the run-time's texts by scanning one constant table. Run-time error numbers are first
// turned into row identifiers, with a general text as fallback, while larger codes are identifiers
// already. The views handed out point at string literals, so they stay valid for the whole run.
struct MessageRow {
  std::uint16_t identifier;
  std::string_view text;
};

// The count must match the rows: one too many fails to compile, one too few leaves a row with
// identifier 0.
constexpr std::array<MessageRow, 28> message_rows{{
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x1007, "Out of memory"},
    {0x1009, "Subscript out of range"},
    {0x100B, "Division by zero"},
    {0x100D, "Type mismatch"},
    {0x100E, "Out of string space"},
    {0x1010, "String formula too complex"},
    {0x1018, "Device timeout"},
    {0x1019, "Device fault"},
    {0x101B, "Out of paper"},
    {0x1039, "Device I/O error"},
    {0x103E, "Input past end of file"},
    {0x1044, "Device unavailable"},
    {0x1046, "Permission denied"},
    {0x1047, "Disk not ready"},
    {0x1048, "Disk-media error"},
    {0x10FF, "Unprintable error"},
    {0x8000, "Redo from start"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
    {0x9000, "String space corrupt"},
    {0x9007, "Out of stack space"},
    {0x9800, "Requires DOS 2.10 or later"},
    {0x9802, "Out of memory"},
}};

}  // namespace

std::string_view message_text(std::uint16_t identifier) {
  for (const MessageRow& row : message_rows) {
    if (row.identifier == identifier) return row.text;
  }
  return {};
}

std::string_view error_message(ErrorCode code) {
  const auto value = static_cast<std::uint16_t>(code);
  if (value >= 1 && value <= 255) {
    // 11 gives 0x100B, "Division by zero"; 12 has no row and takes the 0x10FF text.
    const std::string_view text = message_text(static_cast<std::uint16_t>(0x1000u + value));
    return text.empty() ? message_text(0x10FF) : text;
  }
  // None (0) has no row, so its text is empty.
  return message_text(value);
}

}  // namespace vtx
