// The end's report in UTF-8.
#include "platform/web/report_text.hpp"

#include "console/code_page.hpp"
#include "platform/common/utf8_output.hpp"

namespace vtx {

// Copies line ends and sends each other byte through one small buffer, overwritten every round.
std::string utf8_from_code_page_437(std::string_view report) {
  std::string out;
  char buffer[4];
  for (const char c : report) {
    if (c == '\n') {
      out += '\n';
      continue;
    }
    // Where char is signed, byte 0x80 holds -128; the cast makes it 128.
    const char* end = append_utf8(cp437_to_unicode(static_cast<std::uint8_t>(c)), buffer);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
  }
  return out;
}

}  // namespace vtx
