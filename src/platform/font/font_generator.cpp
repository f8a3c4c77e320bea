// Build-time tool: makes the C++ glyph table of the 256 codes of the PC
// character set from an 8 x 14 PSF1 console font with a Unicode table, plus
// hand-drawn glyphs for the characters that font lacks.
//
//   vortenix-fontgen FONT.psf.gz EXTRA_GLYPHS.txt OUTPUT.cpp
//
// Each code is looked up by its Unicode character (code page 437). A drawing
// in EXTRA_GLYPHS.txt replaces the font's glyph for its code. A code found in
// neither makes the tool fail, naming the codes, and write no output.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The table is shared with the program, which includes it from its own
// source tree.
#include "console/code_page.hpp"

namespace {

constexpr int glyph_height_px = 14;
using Glyph = std::array<std::uint8_t, glyph_height_px>;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "vortenix-fontgen: %s\n", message.c_str());
  std::exit(1);
}

std::vector<std::uint8_t> read_gzip_file(const char* path) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) fail(std::string("cannot open ") + path);
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 8192> chunk{};
  for (;;) {
    const int count = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (count < 0) {
      gzclose(file);
      fail(std::string("cannot read ") + path);
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + count);
  }
  gzclose(file);
  return bytes;
}

// The glyphs of a PSF1 font by the Unicode characters its table gives them;
// the first glyph that names a character wins.
std::map<char32_t, Glyph> read_psf1(const std::vector<std::uint8_t>& bytes) {
  constexpr std::uint8_t mode_512 = 0x01;
  constexpr std::uint8_t mode_has_table = 0x02;
  if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) fail("not a PSF1 font");
  const std::uint8_t mode = bytes[2];
  if (bytes[3] != glyph_height_px) fail("the font's glyphs are not 14 pixels high");
  if ((mode & mode_has_table) == 0) fail("the font has no Unicode table");
  const std::size_t glyph_count = (mode & mode_512) != 0 ? 512 : 256;
  const std::size_t table_start = 4 + glyph_count * glyph_height_px;
  if (bytes.size() < table_start) fail("the font is cut short");

  std::map<char32_t, Glyph> glyphs;
  std::size_t at = table_start;
  for (std::size_t index = 0; index < glyph_count; ++index) {
    Glyph glyph{};
    for (int r = 0; r < glyph_height_px; ++r) {
      glyph[static_cast<std::size_t>(r)] =
          bytes[4 + index * glyph_height_px + static_cast<std::size_t>(r)];
    }
    // Entries up to 0xFFFF; after 0xFFFE come character sequences, which
    // name no single character.
    bool in_sequences = false;
    for (;;) {
      if (at + 2 > bytes.size()) fail("the font's Unicode table is cut short");
      const auto value = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) in_sequences = true;
      if (!in_sequences) glyphs.emplace(static_cast<char32_t>(value), glyph);
    }
  }
  return glyphs;
}

// The drawings file: lines starting with ';' and blank lines are ignored; a
// drawing is a line "0xNN" with its code, then 14 lines of 8 characters,
// '#' for a glyph pixel and '.' for a blank one.
std::map<int, Glyph> read_drawings(const char* path) {
  std::ifstream in(path);
  if (!in) fail(std::string("cannot open ") + path);
  std::map<int, Glyph> drawings;
  std::string line;
  int line_number = 0;
  const auto next_line = [&]() -> bool {
    while (std::getline(in, line)) {
      ++line_number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] != ';') return true;
    }
    return false;
  };
  const auto where = [&] { return std::string(path) + ":" + std::to_string(line_number) + ": "; };
  while (next_line()) {
    unsigned code = 0;
    char tail = 0;
    if (std::sscanf(line.c_str(), "0x%2x%c", &code, &tail) != 1 || line.size() != 4) {
      fail(where() + "expected a code such as 0x7F");
    }
    if (drawings.count(static_cast<int>(code)) != 0) fail(where() + "code drawn twice");
    Glyph glyph{};
    for (int r = 0; r < glyph_height_px; ++r) {
      if (!next_line()) fail(where() + "drawing cut short");
      if (line.size() != 8) fail(where() + "a glyph row has 8 characters");
      std::uint8_t bits = 0;
      for (int x = 0; x < 8; ++x) {
        const char c = line[static_cast<std::size_t>(x)];
        if (c != '#' && c != '.') fail(where() + "a glyph row holds only '#' and '.'");
        if (c == '#') bits = static_cast<std::uint8_t>(bits | (0x80u >> x));
      }
      glyph[static_cast<std::size_t>(r)] = bits;
    }
    drawings.emplace(static_cast<int>(code), glyph);
  }
  return drawings;
}

std::string code_name(int code) {
  char name[32];
  std::snprintf(name, sizeof name, " 0x%02X (U+%04X)", static_cast<unsigned>(code),
                static_cast<unsigned>(vtx::cp437_to_unicode(static_cast<std::uint8_t>(code))));
  return name;
}

// A font that lacks a character may give it the glyph of a similar one (a
// single line for a double one) or a blank. Every character of the code
// page has a shape of its own, so a blank glyph for anything but a space,
// or one glyph for two codes, marks a stand-in.
std::string find_stand_ins(const std::array<Glyph, 256>& table) {
  const auto is_space = [](int code) {
    const char32_t c = vtx::cp437_to_unicode(static_cast<std::uint8_t>(code));
    return c == U' ' || c == U'\u00A0';
  };
  std::string stand_ins;
  for (int code = 0; code < 256; ++code) {
    if (is_space(code)) continue;
    const Glyph& glyph = table[static_cast<std::size_t>(code)];
    bool shared = glyph == Glyph{};
    for (int other = 0; other < 256 && !shared; ++other) {
      shared = other != code && table[static_cast<std::size_t>(other)] == glyph;
    }
    if (shared) stand_ins += code_name(code);
  }
  return stand_ins;
}

void write_table(const char* path, const std::array<Glyph, 256>& table) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) fail(std::string("cannot write ") + path);
  std::fprintf(out,
               "// The 8 x 14 glyphs of the 256 codes, made by vortenix-fontgen; do not edit.\n"
               "#include \"console/font.hpp\"\n\n"
               "namespace vtx {\n\n"
               "const std::array<Glyph, 256>& glyph_table() {\n"
               "  static constexpr std::array<Glyph, 256> table{{\n");
  for (std::size_t code = 0; code < table.size(); ++code) {
    std::fprintf(out, "      {{");
    for (int r = 0; r < glyph_height_px; ++r) {
      std::fprintf(out, "%s0x%02X", r == 0 ? "" : ", ", table[code][static_cast<std::size_t>(r)]);
    }
    std::fprintf(out, "}},  // 0x%02zX U+%04X\n", code,
                 static_cast<unsigned>(vtx::cp437_to_unicode(static_cast<std::uint8_t>(code))));
  }
  std::fprintf(out, "  }};\n  return table;\n}\n\n}  // namespace vtx\n");
  if (std::fclose(out) != 0) fail(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FONT.psf.gz EXTRA_GLYPHS.txt OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const std::map<char32_t, Glyph> font = read_psf1(read_gzip_file(argv[1]));
  const std::map<int, Glyph> drawings = read_drawings(argv[2]);

  std::array<Glyph, 256> table{};
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    const char32_t character = vtx::cp437_to_unicode(static_cast<std::uint8_t>(code));
    std::optional<Glyph> glyph;
    if (const auto drawn = drawings.find(code); drawn != drawings.end()) {
      glyph = drawn->second;
    } else if (const auto found = font.find(character); found != font.end()) {
      glyph = found->second;
    }
    if (!glyph) {
      missing += code_name(code);
      continue;
    }
    table[static_cast<std::size_t>(code)] = *glyph;
  }
  if (!missing.empty()) {
    fail("no glyph in the font or the drawings for" + missing);
  }
  if (const std::string stand_ins = find_stand_ins(table); !stand_ins.empty()) {
    fail("the font shows these codes with a stand-in glyph; draw them:" + stand_ins);
  }
  write_table(argv[3], table);
  return 0;
}
