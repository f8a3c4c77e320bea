// Splitting an input line into string items: leading blanks skipped, a
// quoted item kept as typed, an unquoted item up to the next comma with its
// trailing spaces removed.
#include "console/line_items.hpp"

#include <cassert>

namespace vtx {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::size_t skip_blanks(std::string_view line, std::size_t at) {
  while (at < line.size() && is_blank(line[at])) ++at;
  return at;
}

}  // namespace

std::optional<std::vector<TextString>> split_line_items(std::string_view line,
                                                        std::size_t item_count) {
  assert(item_count >= 1);
  std::vector<TextString> items;
  items.reserve(item_count);
  std::size_t at = 0;
  for (std::size_t n = 0; n < item_count; ++n) {
    at = skip_blanks(line, at);
    if (at < line.size() && line[at] == '"') {
      const std::size_t start = at + 1;
      std::size_t end = line.find('"', start);
      if (end == std::string_view::npos) end = line.size();
      items.emplace_back(line.substr(start, end - start));
      at = skip_blanks(line, end < line.size() ? end + 1 : end);
    } else {
      std::size_t end = line.find(',', at);
      if (end == std::string_view::npos) end = line.size();
      std::size_t kept = end;
      while (kept > at && line[kept - 1] == ' ') --kept;
      items.emplace_back(line.substr(at, kept - at));
      at = end;
    }
    const bool last = n + 1 == item_count;
    if (last) {
      if (at != line.size()) return std::nullopt;
    } else {
      if (at >= line.size() || line[at] != ',') return std::nullopt;
      ++at;
    }
  }
  return items;
}

}  // namespace vtx
