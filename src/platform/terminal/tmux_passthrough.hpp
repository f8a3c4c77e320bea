// Reaching the terminal outside tmux through tmux's passthrough (allowed
// with "set -g allow-passthrough on"): bytes wrapped in "ESC P tmux; ...
// ESC \" with every ESC inside doubled go on to the terminal outside as
// they are, without being part of tmux's own screen. Positions there are
// the outside terminal's, so the pane's place on it is asked for once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vtx {

// A cell of the terminal outside tmux (0-based).
struct OutsideCell {
  int column = 0;
  int row = 0;
  friend bool operator==(const OutsideCell&, const OutsideCell&) = default;
};

// Appends bytes wrapped for the passthrough.
void append_passthrough(std::string_view bytes, std::string& out);

// Reads the place of the pane's top-left cell from what the terminals
// answered to pane_origin_queries' two parts: tmux's status answer, then
// the outside terminal's cursor position report, taken while the cursor
// stood one cell right of the pane's corner. Bytes that are no answer are
// appended to typed.
std::optional<OutsideCell> read_pane_origin(std::string_view answers, std::string& typed);

// Asks on fd (raw mode, inside tmux, passthrough allowed) where the pane's
// top-left cell lies; empty when no answer came within timeout_ms.
std::optional<OutsideCell> pane_origin(int fd, int timeout_ms, std::string& typed);

}  // namespace vtx
