// The page's display.
#include "platform/web/browser/web_display.hpp"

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
  scaler_.scale(pixels_, palette_, out.first, out.end,
                reinterpret_cast<std::uint8_t*>(screen_.data()),
                screen_width_ * static_cast<int>(sizeof(std::uint32_t)));
  page::present(reinterpret_cast<const std::uint8_t*>(rgba_.data()),
                reinterpret_cast<const std::uint8_t*>(screen_.data()), screen_width_,
                screen_height_, out.first, out.end);
}

void WebDisplay::show_text_mode() {
  if (pixels_) convert(take_changed_rows());
  pixels_ = nullptr;
  changes_ = nullptr;
  page::text_mode(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
}

}  // namespace vtx
