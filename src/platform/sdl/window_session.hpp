// Runs a program in an SDL window: the program's thread runs the main flow,
// the process's main thread pumps events and presents.
#pragma once

#include <optional>

#include "app/variant_profile.hpp"

namespace vtx {

// Empty when no window can be opened on a real display; else the exit status.
std::optional<int> run_in_window(const VariantProfile& profile);

}  // namespace vtx
