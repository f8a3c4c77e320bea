// The splitting of an input line into the items for string targets.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/text_string.hpp"

namespace vtx {

// Splits line into exactly item_count string items (item_count >= 1).
// Empty when the line does not fit: a comma after the last item, the end of
// the line before it, or other text after an item (after a closing quote).
std::optional<std::vector<TextString>> split_line_items(std::string_view line,
                                                        std::size_t item_count);

}  // namespace vtx
