// The picture's window.
#include "platform/sdl/picture_window.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "gfx/canvas.hpp"
#include "gfx/palette.hpp"
#include "platform/common/speed_control.hpp"
#include "platform/sdl/renderer_choice.hpp"

namespace vtx {

namespace {

std::optional<WindowSize> usable_display_size() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
    return std::nullopt;
  }
  return WindowSize{bounds.w, bounds.h};
}

// The renderer for a window that is not shown through its own surface: the
// one SDL_RENDER_DRIVER names, else the best SDL has, else its software
// renderer.
SDL_Renderer* make_renderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  return renderer ? renderer : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The window's own surface in a format the scaler writes (four 8-bit
// channels a pixel), or null. The display system's framebuffer, not an
// OpenGL texture that a software rasteriser would draw again (a user's
// setting of the hint still wins).
SDL_Surface* usable_surface(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Amask != 0 ||
      (surface->format->Rmask | surface->format->Gmask | surface->format->Bmask) != 0xFFFFFFu) {
    return nullptr;
  }
  return surface;
}

// A chunk's pixels to scale again, first << 4 | last: all of them.
constexpr std::uint8_t whole_chunk_span = column_chunk_px - 1;
static_assert(column_chunk_px == 16, "a span keeps a chunk's pixel in four bits");

// The pixels in which the chunks a and b differ, as a span; none: nullopt.
// Eight pixels at a time: the lowest differing byte of the first half (on
// a little-endian machine byte i is bits 8i .. 8i + 7) is the first pixel,
// the highest of the second half the last.
std::optional<std::uint8_t> differing_span(const std::uint8_t* a, const std::uint8_t* b) {
  if constexpr (std::endian::native == std::endian::little) {
    std::array<std::uint64_t, 2> wa{};
    std::array<std::uint64_t, 2> wb{};
    std::memcpy(wa.data(), a, column_chunk_px);
    std::memcpy(wb.data(), b, column_chunk_px);
    const std::uint64_t low = wa[0] ^ wb[0];
    const std::uint64_t high = wa[1] ^ wb[1];
    if ((low | high) == 0) return std::nullopt;
    const int first = low != 0 ? std::countr_zero(low) / 8 : 8 + std::countr_zero(high) / 8;
    const int last = high != 0 ? 15 - std::countl_zero(high) / 8 : 7 - std::countl_zero(low) / 8;
    return static_cast<std::uint8_t>(first << 4 | last);
  }
  int first = 0;
  while (first < column_chunk_px && a[first] == b[first]) ++first;
  if (first == column_chunk_px) return std::nullopt;
  int last = column_chunk_px - 1;
  while (a[last] == b[last]) --last;
  return static_cast<std::uint8_t>(first << 4 | last);
}

// The span that takes in the spans a and b.
std::uint8_t joined_spans(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>(std::min(a >> 4, b >> 4) << 4 | std::max(a & 15, b & 15));
}

using ChunkSpans = std::array<std::uint8_t, column_chunks>;

// Calls draw(x0, x1) for the output columns x0 .. x1 - 1 that show the
// stale pixels of the chunks upper of a picture row and, when an output row
// blends two, those of lower of the next; pieces that meet in one call.
template <typename Draw>
void for_each_stale_piece(ColumnChunks upper, const ChunkSpans& upper_spans, ColumnChunks lower,
                          const ChunkSpans& lower_spans,
                          const std::array<ChangedRows, screen_width_px>& pixel_columns,
                          Draw draw) {
  int x0 = 0;
  int x1 = 0;
  for (ColumnChunks bits = upper | lower; bits != 0; bits &= bits - 1) {
    const int c = std::countr_zero(bits);
    const auto at = static_cast<std::size_t>(c);
    const bool in_upper = (upper >> c & 1u) != 0;
    const bool in_lower = (lower >> c & 1u) != 0;
    const std::uint8_t span = in_upper && in_lower ? joined_spans(upper_spans[at], lower_spans[at])
                              : in_upper           ? upper_spans[at]
                                                   : lower_spans[at];
    const int chunk_x = c * column_chunk_px;
    const int first_px = chunk_x + (span >> 4);
    const int last_px = chunk_x + (span & 15);
    const int first = pixel_columns[static_cast<std::size_t>(first_px)].first;
    const int end = pixel_columns[static_cast<std::size_t>(last_px)].end;
    if (first <= x1 && x0 < x1) {
      x1 = std::max(x1, end);
    } else {
      if (x0 < x1) draw(x0, x1);
      x0 = first;
      x1 = end;
    }
  }
  if (x0 < x1) draw(x0, x1);
}

// The window's way of showing the picture, decided before anything is
// made for it: a renderer only when one is asked for by name.
SDL_Renderer* renderer_for(SDL_Window* window) {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (choose_presenter(driver ? driver : "") == Presenter::WindowSurface &&
      usable_surface(window)) {
    return nullptr;
  }
  return make_renderer(window);
}

}  // namespace

std::unique_ptr<PictureWindow> PictureWindow::open(const std::string& title, ScaleMode mode) {
  const WindowSize size = initial_window_size(usable_display_size());
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                       size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (!window) return nullptr;
  SDL_SetWindowMinimumSize(window, minimum_window_size.w, minimum_window_size.h);
  return made(window, renderer_for(window), mode, title, false);
}

std::unique_ptr<PictureWindow> PictureWindow::adopt(SDL_Window* window, ScaleMode mode) {
  return made(window, renderer_for(window), mode, "", true);
}

std::unique_ptr<PictureWindow> PictureWindow::made(SDL_Window* window, SDL_Renderer* renderer,
                                                   ScaleMode mode, const std::string& name,
                                                   bool foreign) {
  if (!renderer && !usable_surface(window)) {
    renderer = make_renderer(window);
    if (!renderer) {
      if (!foreign) SDL_DestroyWindow(window);
      return nullptr;
    }
  }
  std::unique_ptr<PictureWindow> w(new PictureWindow(window, renderer, mode, name));
  w->foreign_ = foreign;
  if (renderer && !w->make_texture({1, 1})) return nullptr;
  return w;
}

PictureWindow::PictureWindow(SDL_Window* window, SDL_Renderer* renderer, ScaleMode mode,
                             std::string name)
    : window_(window), renderer_(renderer), mode_(mode), name_(std::move(name)) {
  const std::array<Rgb, 16>& rgb = default_palette_rgb();
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    colours_[i] =
        0xFF000000u | (std::uint32_t{rgb[i].r} << 16) | (std::uint32_t{rgb[i].g} << 8) | rgb[i].b;
  }
  SDL_RendererInfo info{};
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    if (info.max_texture_width > 0 && info.max_texture_height > 0) {
      max_factor_ = std::clamp(std::min(info.max_texture_width / screen_width_px,
                                        info.max_texture_height / screen_height_px),
                               1, max_factor_);
    }
  }
  SDL_DisplayMode display{};
  const int index = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &display) == 0 &&
      display.refresh_rate >= 30 && display.refresh_rate <= 240) {
    refresh_hz_ = display.refresh_rate;
  }
}

PictureWindow::~PictureWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

bool PictureWindow::make_texture(const WholeFactors& factors) {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               screen_width_px * factors.x, screen_height_px * factors.y);
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_,
                          mode_ == ScaleMode::Integer ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  factors_ = factors;
  mark_rows(0, screen_height_px - 1);
  return true;
}

void PictureWindow::mark_rows(int first, int last, const ChangedColumns* columns,
                              const Picture* picture) {
  first_stale_ = std::min(first_stale_, first);
  last_stale_ = std::max(last_stale_, last);
  // The surface shows a picture, of which surface_picture_ holds what it
  // shows: the chunks named are narrowed to their pixels that differ.
  const bool narrowed = columns && picture && picture_ && !renderer_;
  for (int y = first; y <= last; ++y) {
    ColumnChunks& stale = stale_chunks_[static_cast<std::size_t>(y)];
    auto& spans = stale_spans_[static_cast<std::size_t>(y)];
    const ColumnChunks named =
        columns ? columns->rows[static_cast<std::size_t>(y)] : all_column_chunks;
    for (ColumnChunks bits = named; bits != 0; bits &= bits - 1) {
      const int c = std::countr_zero(bits);
      const auto at = static_cast<std::size_t>(c);
      const bool was_stale = (stale >> c & 1u) != 0;
      if (!narrowed) {
        spans[at] = whole_chunk_span;
      } else {
        if (was_stale && spans[at] == whole_chunk_span) continue;
        const std::size_t offset = pixel_offset(c * column_chunk_px, y);
        const std::optional<std::uint8_t> span =
            differing_span(picture->data() + offset, surface_picture_.data() + offset);
        if (!span) continue;
        spans[at] = was_stale ? joined_spans(spans[at], *span) : *span;
      }
      stale |= ColumnChunks{1} << c;
    }
  }
}

void PictureWindow::upload_stale_rows() {
  if (first_stale_ > last_stale_ || !texture_) return;
  const int fx = factors_.x;
  const int fy = factors_.y;
  const SDL_Rect band{0, first_stale_ * fy, screen_width_px * fx,
                      (last_stale_ - first_stale_ + 1) * fy};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &band, &pixels, &pitch) != 0) return;
  auto* out = static_cast<std::uint8_t*>(pixels);
  for (int y = first_stale_; y <= last_stale_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out);
    const std::uint8_t* in = picture_ ? picture_->data() + pixel_offset(0, y) : nullptr;
    for (int x = 0; x < screen_width_px; ++x) {
      const std::uint32_t colour = in ? colours_[in[x] & 15] : colours_[0];
      std::fill_n(row + static_cast<std::ptrdiff_t>(x) * fx, fx, colour);
    }
    // The same row fy times over: whole-factor enlargement, done here once
    // for the rows that changed rather than by the renderer for all of them.
    for (int copy = 1; copy < fy; ++copy) {
      std::memcpy(out + static_cast<std::ptrdiff_t>(copy) * pitch, out,
                  static_cast<std::size_t>(screen_width_px * fx) * 4);
    }
    out += static_cast<std::ptrdiff_t>(fy) * pitch;
  }
  SDL_UnlockTexture(texture_);
  for (int y = first_stale_; y <= last_stale_; ++y) stale_chunks_[static_cast<std::size_t>(y)] = 0;
  first_stale_ = screen_height_px;
  last_stale_ = -1;
}

void PictureWindow::set_picture(const Picture* picture, ChangedRows changed,
                                const ChangedColumns* columns) {
  if (!picture || !picture_) {
    // Shown or gone: every row changes.
    if (picture || picture_) mark_rows(0, screen_height_px - 1);
  } else if (!changed.empty()) {
    mark_rows(changed.first, changed.end - 1, columns, picture);
  }
  picture_ = picture;
}

PixelRect PictureWindow::picture_rect() const {
  int w = 0;
  int h = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else {
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  }
  return mode_ == ScaleMode::Integer ? integer_rect(w, h) : letterbox_rect(w, h);
}

WholeFactors PictureWindow::prescale_for(const PixelRect& r) const {
  return mode_ == ScaleMode::Sharp ? sharp_prescale(r, max_factor_) : WholeFactors{1, 1};
}

void PictureWindow::render() {
  if (!renderer_) {
    render_into_surface();
    return;
  }
  const PixelRect r = picture_rect();
  const SDL_Rect destination{r.x, r.y, r.w, r.h};
  const WholeFactors factors = prescale_for(r);
  if (!texture_ || factors != factors_) make_texture(factors);
  upload_stale_rows();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
}

void PictureWindow::show_speed(FrameSpeed speed) {
  speed_shown_ = speed;
  note_shown_.clear();
  show_recording(recording_shown_);
}

void PictureWindow::show_note(const std::string& note) {
  note_shown_ = note;
  show_recording(recording_shown_);
}

void PictureWindow::show_recording(Recording recording) {
  recording_shown_ = recording;
  if (foreign_) return;
  const std::string title = name_ + " - " +
                            (note_shown_.empty() ? speed_text(speed_shown_) : note_shown_) +
                            (recording == Recording::On ? " - recording" : "");
  SDL_SetWindowTitle(window_, title.c_str());
}

void PictureWindow::keep_minimum_size() {
  if (foreign_ || fullscreen()) return;
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w >= minimum_window_size.w && h >= minimum_window_size.h) return;
  SDL_SetWindowSize(window_, std::max(w, minimum_window_size.w),
                    std::max(h, minimum_window_size.h));
}

bool PictureWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void PictureWindow::toggle_fullscreen() {
  if (foreign_) return;
  const bool to_fullscreen = !fullscreen();
  if (SDL_SetWindowFullscreen(window_, to_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  SDL_ShowCursor(to_fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void PictureWindow::render_into_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (surface != surface_ || surface->w != surface_size_.w || surface->h != surface_size_.h) {
    // A new surface (the first, or after a resize): laid out again, the
    // bars black, every row scaled and the whole window pushed.
    surface_ = surface;
    surface_size_ = WindowSize{surface->w, surface->h};
    const PixelRect r = mode_ == ScaleMode::Integer ? integer_rect(surface->w, surface->h)
                                                    : letterbox_rect(surface->w, surface->h);
    scaler_.layout(r, mode_, prescale_for(r));
    for (int c = 0; c < column_chunks; ++c) {
      chunk_columns_[static_cast<std::size_t>(c)] =
          scaler_.output_columns(c * column_chunk_px, (c + 1) * column_chunk_px);
    }
    for (int x = 0; x < screen_width_px; ++x) {
      pixel_columns_[static_cast<std::size_t>(x)] = scaler_.output_columns(x, x + 1);
    }
    across_.assign(static_cast<std::size_t>(screen_height_px) * static_cast<std::size_t>(r.w), 0);
    const std::array<Rgb, 16>& rgb = default_palette_rgb();
    for (std::size_t i = 0; i < surface_colours_.size(); ++i) {
      surface_colours_[i] = SDL_MapRGB(surface->format, rgb[i].r, rgb[i].g, rgb[i].b);
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    mark_rows(0, screen_height_px - 1);
    push_whole_ = true;
  }
  if (first_stale_ > last_stale_) return;
  const ChangedRows rows = scaler_.output_rows(ChangedRows{first_stale_, last_stale_ + 1});
  if (!rows.empty() && (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)) {
    // The stale pixels of each row scaled across first, once.
    for (int y = first_stale_; y <= last_stale_ && picture_; ++y) {
      const auto at = static_cast<std::size_t>(y);
      std::uint32_t* const across = across_row(y);
      const int left = scaler_.target().x;
      for_each_stale_piece(stale_chunks_[at], stale_spans_[at], 0, stale_spans_[at], pixel_columns_,
                           [&](int x0, int x1) {
                             scaler_.scale_across(picture_->data(), surface_colours_, y, x0, x1,
                                                  across + (x0 - left));
                           });
    }
    scale_stale_chunks(surface, rows);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  for (int y = first_stale_; y <= last_stale_; ++y) {
    ColumnChunks& stale = stale_chunks_[static_cast<std::size_t>(y)];
    // What the surface shows now, to compare the next changes with.
    for (ColumnChunks bits = picture_ ? stale : 0; bits != 0; bits &= bits - 1) {
      const std::size_t offset = pixel_offset(std::countr_zero(bits) * column_chunk_px, y);
      std::memcpy(surface_picture_.data() + offset, picture_->data() + offset, column_chunk_px);
    }
    stale = 0;
  }
  first_stale_ = screen_height_px;
  last_stale_ = -1;
}

void PictureWindow::scale_stale_chunks(SDL_Surface* surface, ChangedRows rows) {
  const auto& taps = scaler_.row_taps();
  const PixelRect& target = scaler_.target();
  auto* const out = static_cast<std::uint8_t*>(surface->pixels);
  // The pieces to push: runs of neighbouring chunks in a row, each grown
  // down the rows while the rows below have the same run, and ended as a
  // rectangle when they do not.
  struct Piece {
    int first_chunk;
    int last_chunk;
    int top;
  };
  std::array<Piece, column_chunks> open{};
  std::size_t open_count = 0;
  std::array<Piece, column_chunks> row_runs{};
  const auto close = [&](const Piece& piece, int y) {
    if (rect_count_ < push_rects_.size()) {
      const int x0 = chunk_columns_[static_cast<std::size_t>(piece.first_chunk)].first;
      const int x1 = chunk_columns_[static_cast<std::size_t>(piece.last_chunk)].end;
      push_rects_[rect_count_] = SDL_Rect{x0, piece.top, x1 - x0, y - piece.top};
    }
    ++rect_count_;
  };
  const PictureScaler::Tap* previous = nullptr;
  for (int y = rows.first; y < rows.end; ++y) {
    const auto& tap = taps[static_cast<std::size_t>(y - target.y)];
    // An output row that reads what the one above it read (most rows of
    // sharp and integer scaling repeat the row above) is copied from it.
    const bool repeats =
        previous && previous->a == tap.a && previous->b == tap.b && previous->weight == tap.weight;
    previous = &tap;
    const ColumnChunks upper = stale_chunks_[tap.a];
    const ColumnChunks lower = tap.weight != 0 ? stale_chunks_[tap.b] : ColumnChunks{0};
    const ColumnChunks chunks = upper | lower;
    // Only the output columns that show stale pixels are drawn again: from
    // the row above when this one repeats it, else from the rows scaled
    // across, copied or blended.
    std::uint8_t* const row = out + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    const std::uint32_t* const upper_across = across_row(tap.a);
    const std::uint32_t* const lower_across = across_row(tap.b);
    for_each_stale_piece(
        upper, stale_spans_[tap.a], lower, stale_spans_[tap.b], pixel_columns_,
        [&](int x0, int x1) {
          const auto count = static_cast<std::size_t>(x1 - x0);
          auto* const to = reinterpret_cast<std::uint32_t*>(row) + x0;
          const std::ptrdiff_t from = x0 - target.x;
          if (repeats) {
            std::memcpy(to, reinterpret_cast<std::uint32_t*>(row - surface->pitch) + x0, count * 4);
          } else if (!picture_) {
            std::fill_n(to, count, surface_colours_[0]);
          } else if (tap.weight == 0) {
            std::memcpy(to, upper_across + from, count * 4);
          } else {
            blend_rows(upper_across + from, lower_across + from, tap.weight, to, x1 - x0);
          }
        });
    // The pieces to push: runs of neighbouring chunks.
    std::size_t run_count = 0;
    for (ColumnChunks bits = chunks; bits != 0;) {
      const int c = std::countr_zero(bits);
      const int last = c + std::countr_one(bits >> c) - 1;
      row_runs[run_count++] = Piece{c, last, y};
      bits &= last + 1 < 64 ? ~((ColumnChunks{1} << (last + 1)) - 1) : ColumnChunks{0};
    }
    // Pieces whose run goes on grow; the others end here; new runs open.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < open_count; ++i) {
      const Piece& piece = open[i];
      bool goes_on = false;
      for (std::size_t r = 0; r < run_count; ++r) {
        if (row_runs[r].first_chunk == piece.first_chunk &&
            row_runs[r].last_chunk == piece.last_chunk) {
          row_runs[r].top = -1;  // taken by the piece
          goes_on = true;
          break;
        }
      }
      if (goes_on) {
        open[kept++] = piece;
      } else {
        close(piece, y);
      }
    }
    open_count = kept;
    for (std::size_t r = 0; r < run_count; ++r) {
      if (row_runs[r].top >= 0) open[open_count++] = row_runs[r];
    }
  }
  for (std::size_t i = 0; i < open_count; ++i) close(open[i], rows.end);
  pushed_rows_.widen(rows);
}

void PictureWindow::present() {
  if (renderer_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  if (push_whole_) {
    SDL_UpdateWindowSurface(window_);
  } else if (rect_count_ > push_rects_.size()) {
    // Too many pieces: the band of rows they lie in goes whole.
    const PixelRect& target = scaler_.target();
    const SDL_Rect band{target.x, pushed_rows_.first, target.w, pushed_rows_.count()};
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  } else if (rect_count_ != 0) {
    // Only the pieces scaled again go to the display.
    SDL_UpdateWindowSurfaceRects(window_, push_rects_.data(), static_cast<int>(rect_count_));
  }
  push_whole_ = false;
  pushed_rows_ = ChangedRows{};
  rect_count_ = 0;
}

void PictureWindow::show_again() {
  push_whole_ = true;
}

bool PictureWindow::read_frame(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  render();
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                width * 4) == 0;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  width = surface->w;
  height = surface->h;
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                           SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
}

void PictureWindow::targets_lost() {
  mark_rows(0, screen_height_px - 1);
  surface_ = nullptr;  // laid out again at the next frame
}

void PictureWindow::device_lost() {
  // The textures went with the device; the next frame makes a new one.
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  surface_ = nullptr;
}

}  // namespace vtx
