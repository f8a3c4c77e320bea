// The message table and the shown text of every error code.
#include "runtime/message_table.hpp"

#include <gtest/gtest.h>

namespace vtx {
namespace {

// Looks up each code's text and compares it in full; 8, 255 and 1 cover numbers that fall back to
// the shared "Unprintable error" text.
TEST(MessageTable, RunTimeErrorsUseTheirRowsAndUnlistedNumbersAreUnprintable) {
  const struct {
    std::uint16_t code;
    std::string_view text;
  } cases[] = {
      {5, "Illegal function call"},   {6, "Overflow"},
      {7, "Out of memory"},           {9, "Subscript out of range"},
      {11, "Division by zero"},       {13, "Type mismatch"},
      {57, "Device I/O error"},       {62, "Input past end of file"},
      {8, "Unprintable error"},       {255, "Unprintable error"},
      {1, "Unprintable error"},       {0x800D, "*Break*"},
      {0x9007, "Out of stack space"}, {0x9800, "Requires DOS 2.10 or later"},
  };
  for (const auto& c : cases) {
    // The cast also admits numbers without a row. A failure prints the code in decimal, so 0x9007
    // shows as 36871.
    EXPECT_EQ(error_message(static_cast<ErrorCode>(c.code)), c.text) << c.code;
  }
}

}  // namespace
}  // namespace vtx
