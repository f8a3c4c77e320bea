// The pixel presenter: the picture scaled into a 4:3 image without blending
// (every line of the picture stays a line, in its exact colour), and the
// image's changed part written as sixels or kitty pixels.
#include "platform/terminal/pixel_presenter.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "gfx/canvas.hpp"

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

}  // namespace

namespace {

// The kitty image's place: whole cells (the terminal scales the image to
// them), as many rows as fit with the columns nearest to 4:3.
PixelLayout kitty_layout_for(int columns, int rows, CellPixels cell) {
  PixelLayout layout;
  for (int r = rows; r > 0; --r) {
    const int height = r * cell.height_px;
    const int c = (height * 4 + cell.width_px * 3 / 2) / (cell.width_px * 3);
    if (c < 1 || c > columns) continue;
    layout.width_px = c * cell.width_px;
    layout.height_px = height;
    layout.left = (columns - c) / 2;
    layout.top = (rows - r) / 2;
    return layout;
  }
  return layout;
}

}  // namespace

PixelLayout pixel_layout_for(PixelProtocol protocol, int columns, int rows, CellPixels cell) {
  PixelLayout layout;
  if (!cell.known() || columns <= 0 || rows <= 1) return layout;
  if (protocol == PixelProtocol::Kitty) return kitty_layout_for(columns, rows, cell);
  const int usable_rows = rows - 1;
  const int area_width = columns * cell.width_px;
  const int area_height = usable_rows * cell.height_px;
  int height = std::min({area_height, area_width * 3 / 4, max_height_px});
  height -= height % sixel_band_px;
  const int width = std::min(height * 4 / 3, max_width_px);
  if (width <= 0 || height <= 0) return layout;
  layout.width_px = width;
  layout.height_px = height;
  layout.left = (area_width - width) / 2 / cell.width_px;
  layout.top = (area_height - height) / 2 / cell.height_px;
  return layout;
}

PixelPresenter::PixelPresenter(PixelProtocol protocol)
    : protocol_(protocol), sixel_(default_palette_rgb()) {}

void PixelPresenter::resize(int columns, int rows, CellPixels cell) {
  layout_ = pixel_layout_for(protocol_, columns, rows, cell);
  cell_ = cell;
  full_ = true;
  if (layout_.width_px == 0) return;
  // A kitty image larger than the picture is the picture itself: the
  // terminal scales it to its cells.
  image_width_ = layout_.width_px;
  image_height_ = layout_.height_px;
  if (protocol_ == PixelProtocol::Kitty) {
    image_width_ = std::min(image_width_, screen_width_px);
    image_height_ = std::min(image_height_, screen_height_px);
  }
  const auto width = static_cast<std::size_t>(image_width_);
  const auto height = static_cast<std::size_t>(image_height_);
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
  image_.assign(width * height, 0);
  row_.assign(width, 0);
  if (protocol_ == PixelProtocol::Kitty) {
    rgb_.resize(width * height * 3);
    kitty_.reserve(image_width_, image_height_);
  }
}

void PixelPresenter::scale_row(const Picture& picture, std::size_t image_row) {
  const Span& rows = rows_[image_row];
  const std::size_t width = columns_.size();
  std::uint8_t* out = row_.data();
  if (rows.count == 1 && one_column_each_) {
    const std::uint8_t* source = picture.data() + pixel_offset(0, rows.first);
    for (std::size_t x = 0; x < width; ++x) out[x] = source[columns_[x].first] & 15;
    return;
  }
  // Several picture pixels fold into one: any colour but 0 wins, so that
  // a line one pixel thin stays in the smaller image.
  for (std::size_t x = 0; x < width; ++x) {
    std::uint8_t colour = 0;
    for (int y = rows.first; y < rows.first + rows.count && colour == 0; ++y) {
      const std::uint8_t* row = picture.data() + pixel_offset(columns_[x].first, y);
      for (int i = 0; i < columns_[x].count; ++i) {
        if ((colour = row[i] & 15) != 0) break;
      }
    }
    out[x] = colour;
  }
}

PixelRect PixelPresenter::scale(const Picture& picture, const ChangedRows& changed) {
  const std::size_t width = columns_.size();
  int first_x = image_width_;
  int end_x = 0;
  int first_y = image_height_;
  int end_y = 0;
  const Span* last_rows = nullptr;
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const Span& rows = rows_[y];
    if (rows.first + rows.count <= changed.first) continue;
    if (rows.first >= changed.end) break;
    // The same picture rows as the row above: row_ holds them already.
    if (!last_rows || rows.first != last_rows->first || rows.count != last_rows->count) {
      scale_row(picture, y);
    }
    last_rows = &rows;
    std::uint8_t* kept = image_.data() + y * width;
    if (std::memcmp(kept, row_.data(), width) == 0) continue;
    int low = 0;
    while (kept[low] == row_[static_cast<std::size_t>(low)]) ++low;
    int high = static_cast<int>(width);
    while (kept[high - 1] == row_[static_cast<std::size_t>(high - 1)]) --high;
    std::memcpy(kept + low, row_.data() + low, static_cast<std::size_t>(high - low));
    first_x = std::min(first_x, low);
    end_x = std::max(end_x, high);
    first_y = std::min(first_y, static_cast<int>(y));
    end_y = static_cast<int>(y) + 1;
  }
  if (end_y == 0) return {};
  return PixelRect{first_x, first_y, end_x - first_x, end_y - first_y};
}

void PixelPresenter::move_to_cell(int column, int row, std::string& out) const {
  if (pane_) {
    column += pane_->column;
    row += pane_->row;
  }
  out += "\x1b[";
  append_number(out, row + 1);
  out += ';';
  append_number(out, column + 1);
  out += 'H';
}

void PixelPresenter::send_sixel(PixelRect rect, std::string& out) {
  // A sixel image starts at a cell's top-left corner, and some terminals
  // fill the rest of its last cells with their background: the rectangle
  // grows to whole cells, within the image.
  const auto whole_cells = [](int first, int end, int cell, int limit) {
    return std::pair{first - first % cell, std::min(limit, (end + cell - 1) / cell * cell)};
  };
  const auto [x0, x1] = whole_cells(rect.x, rect.x + rect.width, cell_.width_px, layout_.width_px);
  const auto [y0, y1] =
      whole_cells(rect.y, rect.y + rect.height, cell_.height_px, layout_.height_px);
  rect = PixelRect{x0, y0, x1 - x0, y1 - y0};
  move_to_cell(layout_.left + x0 / cell_.width_px, layout_.top + y0 / cell_.height_px, out);
  sixel_.append(
      image_.data() + static_cast<std::size_t>(y0) * columns_.size() + static_cast<std::size_t>(x0),
      layout_.width_px, rect.width, rect.height, out);
  sent_ = rect;
}

void PixelPresenter::send_kitty(PixelRect rect, bool whole, std::string& out) {
  // The terminal stores the whole image again for every edit, and an edit
  // must fit one chunk (a large one goes as several): a change of more
  // than a quarter of the image is sent as the whole image instead.
  if (!whole && rect.width * rect.height * 4 > image_width_ * image_height_) {
    whole = true;
    rect = PixelRect{0, 0, image_width_, image_height_};
  }
  const auto& palette = default_palette_rgb();
  std::uint8_t* rgb = rgb_.data();
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const std::uint8_t* row = image_.data() + static_cast<std::size_t>(y) * columns_.size() +
                              static_cast<std::size_t>(rect.x);
    for (int x = 0; x < rect.width; ++x) {
      const Rgb& c = palette[row[x]];
      rgb[0] = c.r;
      rgb[1] = c.g;
      rgb[2] = c.b;
      rgb += 3;
    }
  }
  if (whole) {
    move_to_cell(layout_.left, layout_.top, out);
    kitty_.transmit(rgb_.data(), rect.width, rect.height, layout_.width_px / cell_.width_px,
                    layout_.height_px / cell_.height_px, out);
  } else {
    kitty_.replace(rgb_.data(), rect, out);
  }
  sent_ = rect;
}

void PixelPresenter::render(const Picture& picture, const ChangedRows& changed, std::string& out) {
  sent_ = {};
  if (layout_.width_px == 0) return;
  const bool whole = full_;
  PixelRect rect = scale(picture, whole ? ChangedRows::all(screen_height_px) : changed);
  if (whole) {
    out += "\x1b[0m\x1b[2J";
    rect = PixelRect{0, 0, image_width_, image_height_};
    full_ = false;
  }
  if (resend_) rect = PixelRect{0, 0, image_width_, image_height_};
  resend_ = false;
  if (rect.empty()) return;
  std::string& image = pane_ ? wrapped_ : out;
  if (pane_) wrapped_.clear();
  if (protocol_ == PixelProtocol::Sixel) {
    send_sixel(rect, image);
  } else {
    send_kitty(rect, whole, image);
  }
  if (pane_) append_passthrough(wrapped_, out);
}

}  // namespace vtx
