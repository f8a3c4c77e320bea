// Runs a program in an SDL window: the program's thread runs the main flow,
// the process's main thread pumps events and presents.
#pragma once

#include <optional>
#include <string>

#include "app/run_observer.hpp"
#include "app/variant_profile.hpp"
#include "platform/common/host_settings.hpp"

namespace vtx {

// Empty when no window can be opened on a real display (and then, when
// why_not is given, it receives the reason, one line without its end);
// else the exit status. observer, when given, watches the frame loop
// (benchmarks).
std::optional<int> run_in_window(const VariantProfile& profile, const HostSettings& settings,
                                 RunObserver* observer = nullptr, std::string* why_not = nullptr);

}  // namespace vtx
