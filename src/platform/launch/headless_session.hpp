// Runs a program with nothing shown: the real clock and standard streams,
// keys only from a redirected standard input.
#pragma once

#include <string_view>

#include "app/variant_profile.hpp"
#include "platform/common/host_settings.hpp"

namespace vtx {

// why_not, when not empty: why no display could be used, said on standard
// error in one line.
int run_without_display(const VariantProfile& profile, const HostSettings& settings,
                        std::string_view why_not);

}  // namespace vtx
