// The window session.
// FIXME: a first version that never opens a window.
#include "platform/sdl/window_session.hpp"

namespace vtx {

std::optional<int> run_in_window(const VariantProfile&) {
  return std::nullopt;
}

}  // namespace vtx
