// Build-time tool: writes the C++ glyph table of the 256 codes.
// FIXME: a first version that writes blank glyphs; the real reading of the
// console font replaces it.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FONT.psf.gz EXTRA_GLYPHS.txt OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "w");
  if (!out) return 1;
  std::fprintf(out,
               "// Generated at build time; do not edit.\n#include \"console/font.hpp\"\n"
               "namespace vtx {\nconst std::array<Glyph, 256>& glyph_table() {\n"
               "  static const std::array<Glyph, 256> table{};\n  return table;\n}\n}\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
