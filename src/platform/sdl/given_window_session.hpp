// Runs a program in a window that another program made: XScreenSaver's
// window (-window-id ID, $XSCREENSAVER_WINDOW) or the root window (-root).
// The picture fills the window at 4:3, as large as fits, centred on black,
// and follows the window's size. Nothing is grabbed, no title or size is
// set, and the screen may blank: the window belongs to the screensaver.
#pragma once

#include <cstdint>

#include "app/variant_profile.hpp"
#include "platform/common/host_settings.hpp"

namespace vtx {

// The exit status: the program's, 128 + n after stop signal n, or 1 (after
// one line on standard error) when the window does not exist or goes away.
int run_in_given_window(const VariantProfile& profile, const HostSettings& settings,
                        WindowTarget target, std::uint32_t window_id);

}  // namespace vtx
