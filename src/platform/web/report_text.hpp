// The report of a program's end as the page shows it in text.
#pragma once

#include <string>
#include <string_view>

namespace vtx {

// The bytes of the code page 437 report as UTF-8; a line end stays a line
// end, every other byte becomes the character its glyph shows.
std::string utf8_from_code_page_437(std::string_view report);

}  // namespace vtx
