// The display and sound libraries under the window library print their own
// complaints on standard error (the Wayland library when XDG_RUNTIME_DIR
// is missing, ALSA on a machine without a sound card). Those lines are not
// the user's business: the programs say in one line of their own what
// they could not use.
#pragma once

namespace vtx {

// Loads the libraries the window library would load and gives them silent
// message handlers; before the window library starts. Libraries that are
// not installed are left alone.
void quiet_display_libraries();

}  // namespace vtx
