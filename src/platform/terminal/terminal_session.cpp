// The terminal session.
// FIXME: a first version that never uses the terminal.
#include "platform/terminal/terminal_session.hpp"

namespace vtx {

std::optional<int> run_on_terminal(const VariantProfile&) {
  return std::nullopt;
}

}  // namespace vtx
