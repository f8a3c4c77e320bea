// Runs a program with nothing shown: the real clock and standard streams,
// keys only from a redirected standard input.
#pragma once

#include "app/variant_profile.hpp"
#include "platform/common/host_settings.hpp"

namespace vtx {

// note: say on standard error that no display could be opened.
int run_without_display(const VariantProfile& profile, const HostSettings& settings, bool note);

}  // namespace vtx
