// How the terminal version shows the picture: the setting, else what the
// terminal said it can show.
#pragma once

#include <cstdint>

#include "platform/common/host_settings.hpp"
#include "platform/terminal/terminal_probe.hpp"

namespace vtx {

enum class TerminalPicture : std::uint8_t { Kitty, Sixel, Symbols };

// Automatic: sixel when the terminal offers it (fewer bytes a frame than
// kitty's raw pixels), else the kitty protocol, else symbols; images only
// when the cell size in pixels is known. A setting of kitty or sixel is
// followed as it is.
TerminalPicture choose_terminal_picture(TerminalGraphics setting, const TerminalReport& report,
                                        CellPixels cell);

// The cell size to lay an image out with: the known one, else a common
// 8 x 16 (only a setting makes images without a known size).
CellPixels cell_pixels_or_default(CellPixels cell);

}  // namespace vtx
