// Runs a program on the controlling terminal: the picture drawn with
// character cells, keys parsed from the terminal's input.
#pragma once

#include <optional>
#include <string>

#include "app/run_observer.hpp"
#include "app/variant_profile.hpp"
#include "platform/common/host_settings.hpp"

namespace vtx {

// Empty when there is no controlling terminal to use; else the exit status.
// observer watches the frame loop (benchmarks).
// why_not, when given, receives the reason when there is no terminal.
std::optional<int> run_on_terminal(const VariantProfile& profile, const HostSettings& settings,
                                   RunObserver* observer = nullptr, std::string* why_not = nullptr);

}  // namespace vtx
