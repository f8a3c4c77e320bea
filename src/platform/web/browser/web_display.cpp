// The page's display.
#include "platform/web/browser/web_display.hpp"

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

WebDisplay::WebDisplay() : palette_(rgba_palette()) {}

// The page keeps the last picture shown once this display is gone.
WebDisplay::~WebDisplay() {
  page::picture_kept(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
}

void WebDisplay::convert(ChangedRows rows) {
  const auto end = static_cast<std::size_t>(rows.end) * screen_width_px;
  for (std::size_t i = static_cast<std::size_t>(rows.first) * screen_width_px; i < end; ++i) {
    rgba_[i] = palette_[pixels_[i] & 15u];
  }
}

WebDisplay::ScreenChange WebDisplay::follow_screen_size() {
  const page::ScreenSize size = page::screen_size();
  if (size.width <= 0 || size.height <= 0) return ScreenChange::NoPixels;
  if (size.width == screen_width_ && size.height == screen_height_) return ScreenChange::Same;
  screen_width_ = size.width;
  screen_height_ = size.height;
  screen_.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
  across_.assign(static_cast<std::size_t>(size.width) * screen_height_px, 0);
  const PixelRect target{0, 0, size.width, size.height};
  scaler_.layout(target, ScaleMode::Sharp, sharp_prescale(target, most_prescale));
  return ScreenChange::Resized;
}

void WebDisplay::present() {
  if (!pixels_) return;
  ChangedRows rows = take_changed_rows();
  convert(rows);
  const ScreenChange change = follow_screen_size();
  if (change == ScreenChange::NoPixels) return;
  // A new size of the canvas takes the whole picture again.
  if (change == ScreenChange::Resized) rows = ChangedRows::all(screen_height_px);
  if (rows.empty()) return;
  const ChangedRows out = scaler_.output_rows(rows);
  scale(rows, out);
  page::present(reinterpret_cast<const std::uint8_t*>(rgba_.data()),
                reinterpret_cast<const std::uint8_t*>(screen_.data()), screen_width_,
                screen_height_, out.first, out.end);
}

void WebDisplay::scale(ChangedRows rows, ChangedRows out) {
  const auto width = static_cast<std::size_t>(screen_width_);
  const auto& columns = scaler_.column_taps();
  for (int y = rows.first; y < rows.end; ++y) {
    const std::uint8_t* const source = pixels_ + pixel_offset(0, y);
    std::uint32_t* pixel = across_.data() + static_cast<std::size_t>(y) * width;
    for (const PictureScaler::Tap& column : columns) {
      std::uint32_t colour = palette_[source[column.a] & 15u];
      if (column.weight != 0) {
        colour = blend_pixels(colour, palette_[source[column.b] & 15u], column.weight);
      }
      *pixel++ = colour;
    }
  }
  const auto& taps = scaler_.row_taps();
  for (int y = out.first; y < out.end; ++y) {
    const PictureScaler::Tap& row = taps[static_cast<std::size_t>(y)];
    const std::uint32_t* const upper = across_.data() + row.a * width;
    std::uint32_t* const target = screen_.data() + static_cast<std::size_t>(y) * width;
    if (row.weight == 0) {
      std::memcpy(target, upper, width * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* const lower = across_.data() + row.b * width;
    for (std::size_t x = 0; x < width; ++x) {
      target[x] = blend_pixels(upper[x], lower[x], row.weight);
    }
  }
}

void WebDisplay::show_text_mode() {
  if (pixels_) convert(take_changed_rows());
  pixels_ = nullptr;
  changes_ = nullptr;
  page::text_mode(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
}

}  // namespace vtx
