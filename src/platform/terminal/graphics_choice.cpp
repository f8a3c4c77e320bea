// The choice of the terminal's picture.
#include "platform/terminal/graphics_choice.hpp"

namespace vtx {

// An explicit setting returns from the switch without looking at the report or the cell size; only
// the automatic case goes on to them. An image can therefore be chosen with an unknown size, for
// which cell_pixels_or_default supplies one.
TerminalPicture choose_terminal_picture(TerminalGraphics setting, const TerminalReport& report,
                                        CellPixels cell) {
  switch (setting) {
    case TerminalGraphics::Kitty:
      return TerminalPicture::Kitty;
    case TerminalGraphics::Sixel:
      return TerminalPicture::Sixel;
    case TerminalGraphics::Symbols:
      return TerminalPicture::Symbols;
    case TerminalGraphics::Automatic:
      break;
  }
  if (!cell.known()) return TerminalPicture::Symbols;
  if (report.sixel) return TerminalPicture::Sixel;
  if (report.kitty) return TerminalPicture::Kitty;
  return TerminalPicture::Symbols;
}

CellPixels cell_pixels_or_default(CellPixels cell) {
  return cell.known() ? cell : CellPixels{8, 16};
}

}  // namespace vtx
