// The page's display.
#include "platform/web/browser/web_display.hpp"

#include <bit>
#include <span>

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
    // The word is written high byte first because the browser build's memory is little-endian: red
    // 0xAA, green 0x55, blue 0 make 0xFF0055AA, which lies in memory as AA 55 00 FF, with the
    // opaque alpha last.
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
  // converted_ starts as all zeros and convert() skips chunks equal to it, so areas of colour 0
  // may never be written. Filling with colour 0 here keeps rgba_ in step with converted_ from the
  // start.
  rgba_.fill(palette_[0]);
}

// The page keeps the last picture shown once this display is gone.
WebDisplay::~WebDisplay() {
  page::picture_kept(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
}

void WebDisplay::convert(ChangedRows rows) {
  for (int y = rows.first; y < rows.end; ++y) {
    const ColumnChunks changed = copy_differing_chunks(converted_.data(), pixels_, y, chunks_);
    // Each set bit is one chunk of the row, and bits &= bits - 1 clears the lowest. With 16-pixel
    // chunks, bits 0b1010 visits chunk 1 (pixels 16 to 31), then chunk 3 (48 to 63).
    for (ColumnChunks bits = changed; bits != 0; bits &= bits - 1) {
      const std::size_t at = pixel_offset(std::countr_zero(bits) * column_chunk_px, y);
      for (std::size_t i = at; i < at + column_chunk_px; ++i) rgba_[i] = palette_[pixels_[i] & 15u];
    }
  }
}

WebDisplay::ScreenChange WebDisplay::follow_screen_size() {
  const page::ScreenSize size = page::screen_size();
  // Returns before the stored size is touched, so a canvas that comes back at its old size counts
  // as Same and keeps its layout.
  if (size.width <= 0 || size.height <= 0) return ScreenChange::NoPixels;
  if (size.width == screen_width_ && size.height == screen_height_) return ScreenChange::Same;
  screen_width_ = size.width;
  screen_height_ = size.height;
  screen_.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
  const PixelRect all{0, 0, size.width, size.height};
  scaler_.layout(all, ScaleMode::Sharp, sharp_prescale(all, most_prescale), palette_);
  return ScreenChange::Resized;
}

void WebDisplay::present() {
  if (!pixels_) return;
  const ChangedRows rows = take_changed_rows();
  // convert() has to run before mark(), which reads the chunks_ it fills; they are emptied only
  // after that.
  convert(rows);
  if (whole_) {
    scaler_.mark_all();
    whole_ = false;
  } else {
    scaler_.mark(rows, &chunks_);
  }
  forget_chunks(rows);
  // A new size of the canvas takes the whole picture again; without one
  // the stale pixels wait.
  if (follow_screen_size() == ScreenChange::NoPixels) return;
  scaler_.scale(pixels_, reinterpret_cast<std::uint8_t*>(screen_.data()), screen_width_ * 4);
  // A named local, since the span below may point at it until the page has taken the boxes.
  const StaleScaler::Rect band = scaler_.band();
  const std::span<const StaleScaler::Rect> boxes =
      scaler_.too_many_rects() ? std::span<const StaleScaler::Rect>(&band, 1) : scaler_.rects();
  if (!boxes.empty()) {
    page::present(reinterpret_cast<const std::uint8_t*>(rgba_.data()),
                  reinterpret_cast<const std::uint8_t*>(screen_.data()), screen_width_,
                  screen_height_, reinterpret_cast<const std::int32_t*>(boxes.data()),
                  static_cast<int>(boxes.size()));
  }
  // Reached only once the page has been handed the boxes; the early return above skips it, so the
  // stale marks stay for a later call.
  scaler_.forget_written();
}

void WebDisplay::forget_chunks(ChangedRows rows) {
  for (int y = rows.first; y < rows.end; ++y) chunks_.rows[static_cast<std::size_t>(y)] = 0;
}

void WebDisplay::show_text_mode() {
  if (pixels_) {
    // The last changes are converted while pixels_ is still set, so the page gets the final
    // picture. With the pointers null, present() then does nothing until show_graphics() is called
    // again.
    const ChangedRows rows = take_changed_rows();
    convert(rows);
    forget_chunks(rows);
  }
  pixels_ = nullptr;
  changes_ = nullptr;
  page::text_mode(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
}

}  // namespace vtx
