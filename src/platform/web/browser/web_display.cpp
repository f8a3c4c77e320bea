// The page's display.
#include "platform/web/browser/web_display.hpp"

#include "gfx/palette.hpp"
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

}  // namespace

void WebDisplay::convert(ChangedRows rows) {
  static const std::array<std::uint32_t, 16> palette = rgba_palette();
  const auto end = static_cast<std::size_t>(rows.end) * screen_width_px;
  for (std::size_t i = static_cast<std::size_t>(rows.first) * screen_width_px; i < end; ++i) {
    rgba_[i] = palette[pixels_[i] & 15u];
  }
}

void WebDisplay::present() {
  if (!pixels_) return;
  const ChangedRows rows = take_changed_rows();
  if (rows.empty()) return;
  convert(rows);
  page::present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), rows.first, rows.end);
}

void WebDisplay::show_text_mode() {
  if (pixels_) convert(take_changed_rows());
  pixels_ = nullptr;
  changes_ = nullptr;
  page::text_mode(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
}

}  // namespace vtx
