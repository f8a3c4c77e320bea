// The sixel writer.
#include "platform/terminal/sixel_image.hpp"

#include <algorithm>
#include <charconv>

namespace vtx {

namespace {

constexpr int band_px = 6;
constexpr int colours = 16;
// A run at least this long is shorter as "!count" than written out.
constexpr int shortest_repeat = 4;

void append_number(std::string& out, int n) {
  char digits[12];
  auto* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

void append_run(std::string& out, char sixel, int count) {
  if (count >= shortest_repeat) {
    out += '!';
    append_number(out, count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

SixelImage::SixelImage(const std::array<Rgb, 16>& palette) {
  // Sixel colours are given in percent.
  const auto percent = [](std::uint8_t v) { return (v * 100 + 127) / 255; };
  for (int c = 0; c < colours; ++c) {
    const Rgb& rgb = palette[static_cast<std::size_t>(c)];
    palette_text_ += '#';
    append_number(palette_text_, c);
    palette_text_ += ";2;";
    append_number(palette_text_, percent(rgb.r));
    palette_text_ += ';';
    append_number(palette_text_, percent(rgb.g));
    palette_text_ += ';';
    append_number(palette_text_, percent(rgb.b));
  }
}

void SixelImage::append(const std::uint8_t* pixels, int stride, int width, int height,
                        std::string& out) {
  if (width <= 0 || height <= 0) return;
  const auto needed = static_cast<std::size_t>(width) * colours;
  if (masks_.size() < needed) masks_.resize(needed, 0);
  // P2 = 1: pixels left unset keep what the terminal shows; raster
  // attributes: square pixels and the image's size.
  out += "\x1bP0;1;0q\"1;1;";
  append_number(out, width);
  out += ';';
  append_number(out, height);
  out += palette_text_;
  for (int y = 0; y < height; y += band_px) {
    if (y > 0) out += '-';
    append_band(pixels + static_cast<std::ptrdiff_t>(y) * stride, stride, width,
                std::min(band_px, height - y), out);
  }
  out += "\x1b\\";
}

void SixelImage::append_band(const std::uint8_t* pixels, int stride, int width, int rows,
                             std::string& out) {
  // The band's masks, colour by colour: bit r is set where row r of the
  // band has that colour.
  // (The masks are all clear between bands: each colour's are cleared
  // once written.)
  std::uint32_t present = 0;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(r) * stride;
    const auto bit = static_cast<std::uint8_t>(1u << r);
    for (int x = 0; x < width; ++x) {
      const unsigned c = row[x] & 15u;
      masks_[c * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] |= bit;
      present |= 1u << c;
    }
  }
  bool first = true;
  for (int c = 0; c < colours; ++c) {
    if (!(present & (1u << c))) continue;
    if (!first) out += '$';  // back to the band's start for the next colour
    first = false;
    out += '#';
    append_number(out, c);
    std::uint8_t* mask =
        masks_.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(width);
    // Columns past the colour's last pixel need not be written.
    int end = width;
    while (end > 0 && mask[end - 1] == 0) --end;
    int x = 0;
    while (x < end) {
      const std::uint8_t m = mask[x];
      int run = 1;
      while (x + run < end && mask[x + run] == m) ++run;
      append_run(out, static_cast<char>('?' + m), run);
      x += run;
    }
    std::fill_n(mask, end, std::uint8_t{0});
  }
}

}  // namespace vtx
