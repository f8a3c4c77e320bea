// The compiled-in 8 x 14 glyph table and the code page it is built from.
#include "console/font.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "console/code_page.hpp"

namespace vtx {
namespace {

int pixel_count(const Glyph& glyph) {
  int count = 0;
  for (const std::uint8_t row : glyph) count += std::popcount(row);
  return count;
}

bool is_blank_code(int code) {
  return code == 0 || code == ' ' || code == 255;
}

TEST(GlyphTable, LetterAHasAPlausibleShape) {
  const Glyph& a = glyph_table()['A'];
  // Blank above the capitals and below the base line, a cross bar inside.
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[12], 0);
  EXPECT_EQ(a[13], 0);
  EXPECT_GE(pixel_count(a), 20);
  bool has_bar = false;
  for (int r = 5; r <= 9; ++r) has_bar = has_bar || std::popcount(a[r]) >= 5;
  EXPECT_TRUE(has_bar);
  // Both legs reach the base line (row 11).
  EXPECT_GE(std::popcount(a[11]), 2);
  EXPECT_NE(a, glyph_table()['B']);
}

TEST(GlyphTable, EveryCodeButTheBlanksHasAShapeOfItsOwn) {
  std::set<Glyph> seen;
  for (int code = 0; code < 256; ++code) {
    const Glyph& glyph = glyph_table()[static_cast<std::size_t>(code)];
    if (is_blank_code(code)) {
      EXPECT_EQ(pixel_count(glyph), 0) << code;
      continue;
    }
    EXPECT_GT(pixel_count(glyph), 0) << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats another glyph";
  }
}

TEST(GlyphTable, BlockElementsAreExact) {
  const struct {
    std::uint8_t code;
    std::uint8_t top_rows;     // rows 0..6
    std::uint8_t bottom_rows;  // rows 7..13
  } cases[] = {
      {0xDB, 0xFF, 0xFF},  // full block
      {0xDC, 0x00, 0xFF},  // lower half
      {0xDF, 0xFF, 0x00},  // upper half
      {0xDD, 0xF0, 0xF0},  // left half
      {0xDE, 0x0F, 0x0F},  // right half
  };
  for (const auto& c : cases) {
    const Glyph& glyph = glyph_table()[c.code];
    for (int r = 0; r < glyph_height_px; ++r) {
      EXPECT_EQ(glyph[static_cast<std::size_t>(r)], r < 7 ? c.top_rows : c.bottom_rows)
          << "code " << int{c.code} << " row " << r;
    }
  }
}

// The arms of the box-drawing characters: 0 none, 1 single, 2 double, for
// up, down, left and right. Each arm must meet the cell's edge exactly where
// the same arm of a neighbour does, so that lines join across cells.
TEST(GlyphTable, BoxDrawingArmsMeetTheirNeighbours) {
  const char* const arms[] = {
      "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200",  // B3..BA
      "0220", "2020", "2010", "1020", "0110", "1001", "1011", "0111",  // BB..C2
      "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022",  // C3..CA
      "0222", "2202", "0022", "2222", "1022", "2011", "0122", "0211",  // CB..D2
      "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",  // D3..DA
  };
  const std::uint8_t vertical_edge[] = {0x00, 0x18, 0x66};
  const std::set<int> horizontal_edge[] = {{}, {7}, {6, 8}};
  for (int code = 0xB3; code <= 0xDA; ++code) {
    const char* a = arms[code - 0xB3];
    const Glyph& glyph = glyph_table()[static_cast<std::size_t>(code)];
    EXPECT_EQ(glyph[0], vertical_edge[a[0] - '0']) << "up arm of " << code;
    EXPECT_EQ(glyph[13], vertical_edge[a[1] - '0']) << "down arm of " << code;
    std::set<int> left;
    std::set<int> right;
    for (int r = 0; r < glyph_height_px; ++r) {
      if ((glyph[static_cast<std::size_t>(r)] & 0x80) != 0) left.insert(r);
      if ((glyph[static_cast<std::size_t>(r)] & 0x01) != 0) right.insert(r);
    }
    EXPECT_EQ(left, horizontal_edge[a[2] - '0']) << "left arm of " << code;
    EXPECT_EQ(right, horizontal_edge[a[3] - '0']) << "right arm of " << code;
  }
}

TEST(CodePage, MapsCodesToTheirCharacters) {
  const struct {
    std::uint8_t code;
    char32_t character;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x0F, U'\u263C'}, {0x1F, U'\u25BC'},
      {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
      {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xC9, U'\u2554'},
      {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_to_unicode(c.code), c.character) << int{c.code};
  }
  // Apart from the blank code 0, every code shows a character of its own.
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    EXPECT_TRUE(seen.insert(cp437_to_unicode(static_cast<std::uint8_t>(code))).second) << code;
  }
}

}  // namespace
}  // namespace vtx
