// The page's display.
#include "platform/web/browser/web_display.hpp"

#include <bit>
#include <cstring>

#include "gfx/canvas.hpp"
#include "gfx/palette.hpp"
#include "platform/common/presentation_layout.hpp"
#include "platform/web/browser/page_bridge.hpp"

namespace vtx {

namespace {

// The palette as the canvas's bytes in memory: R, G, B, A.
std::array<std::uint32_t, 16> rgba_palette() {
  std::array<std::uint32_t, 16> words{};
  const auto& palette = default_palette_rgb();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Rgb c = palette[i];
    words[i] = 0xFF000000u | static_cast<std::uint32_t>(c.b) << 16 |
               static_cast<std::uint32_t>(c.g) << 8 | c.r;
  }
  return words;
}

// The largest whole enlargement before the smooth step: beyond the widest
// screens' canvases.
constexpr int most_prescale = 16;

}  // namespace

WebDisplay::WebDisplay() : palette_(rgba_palette()) {
  rgba_.fill(palette_[0]);
}

// The page keeps the last picture shown once this display is gone.
WebDisplay::~WebDisplay() {
  page::picture_kept(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
}

void WebDisplay::convert(ChangedRows rows) {
  for (int y = rows.first; y < rows.end; ++y) {
    const ColumnChunks changed = differing_chunks(converted_.data(), pixels_, y);
    for (ColumnChunks bits = changed; bits != 0; bits &= bits - 1) {
      const std::size_t at = pixel_offset(std::countr_zero(bits) * column_chunk_px, y);
      std::memcpy(converted_.data() + at, pixels_ + at, column_chunk_px);
      for (std::size_t i = at; i < at + column_chunk_px; ++i) rgba_[i] = palette_[pixels_[i] & 15u];
    }
    chunks_.rows[static_cast<std::size_t>(y)] = changed;
  }
}

WebDisplay::ScreenChange WebDisplay::follow_screen_size() {
  const page::ScreenSize size = page::screen_size();
  if (size.width <= 0 || size.height <= 0) return ScreenChange::NoPixels;
  if (size.width == screen_.width() && size.height == screen_.height()) return ScreenChange::Same;
  screen_.layout(size.width, size.height, ScaleMode::Sharp,
                 sharp_prescale(PixelRect{0, 0, size.width, size.height}, most_prescale));
  return ScreenChange::Resized;
}

void WebDisplay::present() {
  if (!pixels_) return;
  ChangedRows rows = take_changed_rows();
  convert(rows);
  const ScreenChange change = follow_screen_size();
  if (change == ScreenChange::NoPixels) {
    whole_ = true;  // what changed meanwhile is not on the canvas
  } else {
    // A new size of the canvas takes the whole picture again.
    if (change == ScreenChange::Resized) whole_ = true;
    if (whole_) {
      rows = ChangedRows::all(screen_height_px);
      chunks_.rows.fill(all_column_chunks);
      whole_ = false;
    }
    screen_.scale(pixels_, palette_, rows, chunks_);
    const auto boxes = screen_.boxes();
    if (!boxes.empty()) {
      page::present(reinterpret_cast<const std::uint8_t*>(rgba_.data()),
                    reinterpret_cast<const std::uint8_t*>(screen_.pixels().data()), screen_.width(),
                    screen_.height(), reinterpret_cast<const std::int32_t*>(boxes.data()),
                    static_cast<int>(boxes.size()));
    }
  }
  forget_chunks(rows);
}

void WebDisplay::forget_chunks(ChangedRows rows) {
  for (int y = rows.first; y < rows.end; ++y) chunks_.rows[static_cast<std::size_t>(y)] = 0;
}

void WebDisplay::show_text_mode() {
  if (pixels_) {
    const ChangedRows rows = take_changed_rows();
    convert(rows);
    forget_chunks(rows);
  }
  pixels_ = nullptr;
  changes_ = nullptr;
  page::text_mode(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
}

}  // namespace vtx
