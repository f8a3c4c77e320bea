// The terminal's picture output.
#include "platform/terminal/picture_output.hpp"

#include <sys/ioctl.h>

#include <string_view>

#include "console/font.hpp"

namespace vtx {

PictureOutput::PictureOutput(TerminalPicture kind, ColourMode colours, const TerminalReport& report,
                             int fd)
    : kind_(kind), report_(report), fd_(fd) {
  // Exactly one of cells_ and pixels_ is filled, for good; the other methods choose their way by
  // which one it is. Kinds other than Symbols and Sixel get the kitty protocol.
  if (kind == TerminalPicture::Symbols) {
    cells_.emplace(colours, glyph_table());
  } else {
    pixels_.emplace(kind == TerminalPicture::Sixel ? PixelProtocol::Sixel : PixelProtocol::Kitty);
  }
}

void PictureOutput::resize(int columns, int rows) {
  if (cells_) {
    cells_->resize(columns, rows);
    return;
  }
  winsize ws{};
  // After a failed query the pixel sizes passed on are zero.
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0) ws = winsize{};
  pixels_->resize(
      columns, rows,
      cell_pixels_or_default(cell_pixels(report_, columns, rows, ws.ws_xpixel, ws.ws_ypixel)));
}

void PictureOutput::invalidate() {
  if (cells_) cells_->invalidate();
  if (pixels_) pixels_->invalidate();
}

void PictureOutput::render(const Picture& picture, const ChangedRows& changed, std::string& out) {
  // Where the terminal knows synchronized output, it shows the frame
  // only once all of it has arrived.
  constexpr std::string_view begin_frame = "\x1b[?2026h";
  // out may already hold earlier output, so both positions are taken from its present length.
  const std::size_t start = out.size();
  if (report_.synchronized) out += begin_frame;
  const std::size_t content = out.size();
  if (cells_) cells_->render(picture, changed, out);
  if (pixels_) pixels_->render(picture, changed, out);
  if (!report_.synchronized) return;
  // The renderer added nothing, so the opening sequence is taken back too: an unchanged frame
  // leaves out as it was.
  if (out.size() == content) {
    out.resize(start);
  } else {
    out += "\x1b[?2026l";
  }
}

}  // namespace vtx
