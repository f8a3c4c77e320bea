// The variable table, its references, and the numbers numeric variables
// give to pen commands.
#include "gfx/variables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx/draw_command_reader.hpp"
#include "runtime/error.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

// Checks how the variable table hands out handles and finds variables by them, how a reference
// string is laid out, and how a variable becomes a signed 16-bit number. Handles count up from 0
// across all kinds together, so a lookup has to match the kind as well as the handle. The builders
// further down make variables without a table for the conversion cases, and failure_of_number
// turns a failed conversion into an error code to compare.
TEST(VariableTableTest, HandlesNameTheirVariablesOnlyUnderTheirOwnKind) {
  VariableTable table;
  const std::uint16_t i = table.add_integer(-5);
  const std::uint16_t s = table.add_string(TextString("R1"));
  const std::uint16_t f = table.add_single(1.5f);
  const std::uint16_t d = table.add_double(2.25);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(d, 3);
  ASSERT_NE(table.find(2, i), nullptr);
  EXPECT_EQ(table.find(2, i)->integer, -5);
  EXPECT_EQ(table.find(3, s)->string, TextString("R1"));
  EXPECT_EQ(table.find(4, f)->single, 1.5f);
  EXPECT_EQ(table.find(8, d)->real, 2.25);
  EXPECT_EQ(table.find(3, i), nullptr);
  EXPECT_EQ(table.find(2, s), nullptr);
  // Four variables took the handles 0 to 3, so 4 is one past the last.
  EXPECT_EQ(table.find(2, 4), nullptr);
  EXPECT_EQ(table.find(0, i), nullptr);
}

TEST(VariableTableTest, AReferenceIsTheKindThenTheHandleLowByteFirst) {
  EXPECT_EQ(variable_reference(3, 0x1234), TextString(std::string_view("\x03\x34\x12", 3)));
  VariableTable table;
  table.add_integer(0);
  table.add_double(0.0);
  // The explicit length keeps the closing zero byte, which would otherwise end the string.
  EXPECT_EQ(table.reference(1), TextString(std::string_view("\x08\x01\x00", 3)));
}

// Leaves the kind at its default, so the integer cases depend on a new Variable being an integer.
Variable integer(std::int16_t value) {
  Variable v;
  v.integer = value;
  return v;
}
Variable single(float value) {
  Variable v;
  v.kind = VariableKind::Single;
  v.single = value;
  return v;
}
Variable real(double value) {
  Variable v;
  v.kind = VariableKind::Double;
  v.real = value;
  return v;
}
Variable string(const char* value) {
  Variable v;
  v.kind = VariableKind::String;
  v.string = TextString(value);
  return v;
}

ErrorCode failure_of_number(const Variable& variable) {
  return test::error_of([&] { number_from_variable(variable); });
}

TEST(VariableNumberTest, RealsRoundToEvenAndGiveTheirLow16BitsWithTheSignBit) {
  const struct {
    double value;
    std::int16_t number;
  } cases[] = {
      {2.5, 2},           {3.5, 4},
      {-2.5, -2},         {-0.4, 0},
      {70000.0, 4464},    {40000.0, -25536},
      {-65536.0, -32768},  // low 16 bits 0, and the sign bit
      {-70000.0, -4464},  {2147483647.0, -1},
      {2147483647.4, -1}, {-2147483648.5, -32768},  // the tie goes to the even -2^31
  };
  // For example 70000 - 65536 = 4464, while 40000 already has bit 15 set and reads as 40000 -
  // 65536 = -25536.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(number_from_variable(real(c.value)), c.number);
  }
  EXPECT_EQ(number_from_variable(single(2.5f)), 2);
  EXPECT_EQ(number_from_variable(single(-1.5f)), -2);
  EXPECT_EQ(number_from_variable(single(65535.0f)), -1);
  EXPECT_EQ(number_from_variable(integer(-7)), -7);
}

TEST(VariableNumberTest, RealsOutside32BitsOverflowAndStringsMismatch) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 2147483647.5 is a tie that goes to the even 2147483648, one past the 32-bit range;
  // 2147483647.4 above still rounds down into it.
  for (const double value : {2147483647.5, 2147483648.0, -2147483649.0, 1e10, nan, inf, -inf}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(failure_of_number(real(value)), ErrorCode::Overflow);
  }
  EXPECT_EQ(failure_of_number(single(3e9f)), ErrorCode::Overflow);
  // Text that reads as a number is still a mismatch, not converted.
  EXPECT_EQ(failure_of_number(string("1")), ErrorCode::TypeMismatch);
}

}  // namespace
}  // namespace vtx
