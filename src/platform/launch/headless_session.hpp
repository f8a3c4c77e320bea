// Runs a program with nothing shown: the real clock and standard streams,
// keys only from a redirected standard input.
#pragma once

#include <cstdint>

#include "app/variant_profile.hpp"
#include "platform/common/host_settings.hpp"

namespace vtx {

// Why the run has no display, as the note on standard error tells it.
enum class NoDisplayReason : std::uint8_t {
  Chosen,      // VORTENIX_DISPLAY=none: no note
  NoneOpened,  // no window or terminal could be opened: say so
};

int run_without_display(const VariantProfile& profile, const HostSettings& settings,
                        NoDisplayReason reason);

}  // namespace vtx
