// The pixel presenter: the picture scaled into a 4:3 image without blending
// (every line of the picture stays a line, in its exact colour), then
// chafa's sixel or kitty encoder.
#include "platform/terminal/pixel_presenter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "gfx/canvas.hpp"
#include "gfx/palette.hpp"

namespace vtx {

namespace {

// Beyond this the image costs more to encode and send than it shows.
constexpr int max_width_px = 1280;
constexpr int max_height_px = 960;
constexpr int sixel_band_px = 6;  // a sixel row is six pixels high

void append_number(std::string& out, int n) {
  char digits[12];
  auto* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// The terminal sequences chafa writes the image with. The kitty image has
// one id and one placement, so that each frame replaces the last one in
// place; q=2 keeps the terminal from answering, C=1 the cursor still.
ChafaTermInfoHandle term_info_for(PixelProtocol protocol) {
  ChafaTermInfoHandle info(chafa_term_info_new());
  const auto set = [&](ChafaTermSeq seq, const char* text) {
    chafa_term_info_set_seq(info.get(), seq, text, nullptr);
  };
  if (protocol == PixelProtocol::Sixel) {
    set(CHAFA_TERM_SEQ_BEGIN_SIXELS, "\x1bP%1;%2;%3q");
    set(CHAFA_TERM_SEQ_END_SIXELS, "\x1b\\");
  } else {
    set(CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1,
        "\x1b_Ga=T,i=1,p=1,q=2,C=1,f=%1,s=%2,v=%3,m=1\x1b\\");
    set(CHAFA_TERM_SEQ_END_KITTY_IMAGE, "\x1b_Gm=0\x1b\\");
    set(CHAFA_TERM_SEQ_BEGIN_KITTY_IMAGE_CHUNK, "\x1b_Gm=1;");
    set(CHAFA_TERM_SEQ_END_KITTY_IMAGE_CHUNK, "\x1b\\");
  }
  return info;
}

// The 16 colours as RGBA words (bytes R, G, B, A in memory).
const std::array<std::uint32_t, 16>& rgba_palette() {
  static const std::array<std::uint32_t, 16> palette = [] {
    std::array<std::uint32_t, 16> words{};
    const auto& rgb = default_palette_rgb();
    for (std::size_t i = 0; i < 16; ++i) {
      const std::uint8_t bytes[4] = {rgb[i].r, rgb[i].g, rgb[i].b, 0xFF};
      std::memcpy(&words[i], bytes, sizeof bytes);
    }
    return words;
  }();
  return palette;
}

}  // namespace

PixelLayout pixel_layout_for(PixelProtocol protocol, int columns, int rows, CellPixels cell) {
  PixelLayout layout;
  if (!cell.known() || columns <= 0 || rows <= 1) return layout;
  const int usable_rows = protocol == PixelProtocol::Sixel ? rows - 1 : rows;
  const int area_width = columns * cell.width_px;
  const int area_height = usable_rows * cell.height_px;
  int height = std::min({area_height, area_width * 3 / 4, max_height_px});
  if (protocol == PixelProtocol::Sixel) height -= height % sixel_band_px;
  const int width = std::min(height * 4 / 3, max_width_px);
  if (width <= 0 || height <= 0) return layout;
  layout.width_px = width;
  layout.height_px = height;
  layout.left = (area_width - width) / 2 / cell.width_px;
  layout.top = (area_height - height) / 2 / cell.height_px;
  return layout;
}

PixelPresenter::PixelPresenter(PixelProtocol protocol)
    : protocol_(protocol), term_info_(term_info_for(protocol)) {}

void PixelPresenter::resize(int columns, int rows, CellPixels cell) {
  layout_ = pixel_layout_for(protocol_, columns, rows, cell);
  full_ = true;
  canvas_.reset();
  if (layout_.width_px == 0) return;
  const auto width = static_cast<std::size_t>(layout_.width_px);
  const auto height = static_cast<std::size_t>(layout_.height_px);
  // The picture pixels each image pixel stands for: one when the image is
  // larger (nearest pixel), several when it is smaller.
  const auto spans = [](int source, std::size_t target, std::vector<Span>& out) {
    out.resize(target);
    for (std::size_t i = 0; i < target; ++i) {
      const auto first = static_cast<int>(i * static_cast<std::size_t>(source) / target);
      const auto end = static_cast<int>((i + 1) * static_cast<std::size_t>(source) / target);
      out[i] = Span{first, std::max(end - first, 1)};
    }
  };
  spans(screen_width_px, width, columns_);
  spans(screen_height_px, height, rows_);
  one_column_each_ =
      std::all_of(columns_.begin(), columns_.end(), [](const Span& s) { return s.count == 1; });
  rgba_.assign(width * height, 0);

  // One chafa cell a pixel: the image is exactly the layout's size, which
  // need not be whole terminal cells.
  ChafaConfigHandle config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.get(), layout_.width_px, layout_.height_px);
  chafa_canvas_config_set_cell_geometry(config.get(), 1, 1);
  chafa_canvas_config_set_pixel_mode(config.get(), protocol_ == PixelProtocol::Sixel
                                                       ? CHAFA_PIXEL_MODE_SIXELS
                                                       : CHAFA_PIXEL_MODE_KITTY);
  chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
  // The picture has 16 colours: dithering would only add noise.
  chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
  canvas_.reset(chafa_canvas_new(config.get()));
}

void PixelPresenter::scale(const Picture& picture) {
  const auto& palette = rgba_palette();
  std::uint32_t* out = rgba_.data();
  const std::size_t width = columns_.size();
  const Span* last_rows = nullptr;
  for (const Span& rows : rows_) {
    if (last_rows && rows.first == last_rows->first && rows.count == last_rows->count) {
      // The same picture rows again: copy the image row above.
      std::memcpy(out, out - width, width * sizeof *out);
    } else if (rows.count == 1 && one_column_each_) {
      const std::uint8_t* source = picture.data() + pixel_offset(0, rows.first);
      for (std::size_t x = 0; x < width; ++x) out[x] = palette[source[columns_[x].first] & 15];
    } else {
      // Several picture pixels fold into one: any colour but 0 wins, so
      // that a line one pixel thin stays in the smaller image.
      for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t colour = 0;
        for (int y = rows.first; y < rows.first + rows.count && colour == 0; ++y) {
          const std::uint8_t* row = picture.data() + pixel_offset(columns_[x].first, y);
          for (int i = 0; i < columns_[x].count; ++i) {
            if ((colour = row[i] & 15) != 0) break;
          }
        }
        out[x] = palette[colour];
      }
    }
    last_rows = &rows;
    out += width;
  }
}

void PixelPresenter::render(const Picture& picture, std::string& out) {
  if (!canvas_) return;
  if (!full_ && picture == previous_) return;
  if (full_) out += "\x1b[0m\x1b[2J";
  full_ = false;
  previous_ = picture;
  scale(picture);
  chafa_canvas_draw_all_pixels(canvas_.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED,
                               reinterpret_cast<const guint8*>(rgba_.data()), layout_.width_px,
                               layout_.height_px, layout_.width_px * 4);
  const GStringHandle image(chafa_canvas_print(canvas_.get(), term_info_.get()));
  out += "\x1b[";
  append_number(out, layout_.top + 1);
  out += ';';
  append_number(out, layout_.left + 1);
  out += 'H';
  out.append(image->str, image->len);
}

}  // namespace vtx
