// The PC character set (code page 437) and Unicode: what a terminal shows
// for each byte, and which byte a typed character stands for.
#pragma once

#include <cstdint>
#include <optional>

namespace vtx {

// The Unicode code point of a byte's glyph (bytes 1..31 and 127 are their
// graphic symbols; byte 0 shows as a space).
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte whose glyph is this code point, if the character set has one.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

// Appends the UTF-8 form of a code point to out; returns the new end.
char* append_utf8(char32_t code_point, char* out);

}  // namespace vtx
