// Typed text into the PC character set: UTF-8 decoding and the mapping of
// Unicode characters back onto code page 437 (console/code_page.hpp holds
// the forward table).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vtx {

// The code-page-437 code of a typed Unicode character, or empty when the
// code page has no such character: the code that shows it, or the code of
// a character it is commonly typed for (Greek beta for sharp s, and a few
// more). Code 0 is never returned (it is no character).
std::optional<std::uint8_t> code_page_437_from_unicode(char32_t character);

// Decodes the next UTF-8 character of text at position (which moves past
// it). A malformed sequence yields U+FFFD and moves past one byte.
char32_t next_utf8_character(std::string_view text, std::size_t& position);

}  // namespace vtx
