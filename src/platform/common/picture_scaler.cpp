// The hosts' own scaling of the picture.
#include "platform/common/picture_scaler.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "gfx/canvas.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vtx {

namespace {

using Tap = PictureScaler::Tap;

// Linear taps for output pixels out of a picture axis of size pixels first
// enlarged factor times (nearest): output pixel i samples the enlarged axis
// at its centre, u = (i + 1/2) m / n - 1/2 with m = size * factor, between
// enlarged pixels floor(u) and floor(u) + 1, in integers: u = q + r / 2n
// with q, r the quotient and remainder of (2i + 1) m - n by 2n.
std::vector<Tap> linear_taps(int n, int size, int factor) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(n, 0)));
  const std::int64_t m = std::int64_t{size} * factor;
  for (int i = 0; i < n; ++i) {
    const std::int64_t numerator = (2 * std::int64_t{i} + 1) * m - n;
    Tap& tap = taps[static_cast<std::size_t>(i)];
    if (numerator <= 0) {
      tap = Tap{0, 0, 0};
      continue;
    }
    const std::int64_t q = numerator / (2 * std::int64_t{n});
    const std::int64_t r = numerator % (2 * std::int64_t{n});
    const std::int64_t first = std::min<std::int64_t>(q, m - 1);
    const std::int64_t second = std::min<std::int64_t>(q + 1, m - 1);
    tap.a = static_cast<std::uint16_t>(first / factor);
    tap.b = static_cast<std::uint16_t>(second / factor);
    const auto weight = static_cast<std::uint16_t>((r * 256 + n) / (2 * std::int64_t{n}));
    if (tap.a == tap.b || weight == 0) {
      tap.b = tap.a;
      tap.weight = 0;
    } else if (weight >= 256) {
      tap = Tap{tap.b, tap.b, 0};
    } else {
      tap.weight = weight;
    }
  }
  return taps;
}

// Nearest taps: output pixel i shows the picture pixel under its centre.
std::vector<Tap> nearest_taps(int n, int size) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::uint16_t>(
        std::min<std::int64_t>((2 * std::int64_t{i} + 1) * size / (2 * std::int64_t{n}), size - 1));
    taps[static_cast<std::size_t>(i)] = Tap{at, at, 0};
  }
  return taps;
}

}  // namespace

void PictureScaler::layout(const PixelRect& target, ScaleMode mode, WholeFactors prescale) {
  target_ = target;
  switch (mode) {
    case ScaleMode::Sharp:
      columns_ = linear_taps(target.w, screen_width_px, prescale.x);
      rows_ = linear_taps(target.h, screen_height_px, prescale.y);
      break;
    case ScaleMode::Smooth:
      columns_ = linear_taps(target.w, screen_width_px, 1);
      rows_ = linear_taps(target.h, screen_height_px, 1);
      break;
    case ScaleMode::Integer:
      columns_ = nearest_taps(target.w, screen_width_px);
      rows_ = nearest_taps(target.h, screen_height_px);
      break;
  }
}

ChangedRows PictureScaler::output_rows(ChangedRows rows) const {
  if (rows.empty() || rows_.empty()) return {};
  // a and b grow with the output row: the rows shown lie in one run.
  const auto begin = std::partition_point(rows_.begin(), rows_.end(),
                                          [&](const Tap& t) { return t.b < rows.first; });
  const auto end =
      std::partition_point(begin, rows_.end(), [&](const Tap& t) { return t.a < rows.end; });
  return ChangedRows{target_.y + static_cast<int>(begin - rows_.begin()),
                     target_.y + static_cast<int>(end - rows_.begin())};
}

ChangedRows PictureScaler::output_columns(int first, int end) const {
  if (first >= end || columns_.empty()) return {};
  const auto begin = std::partition_point(columns_.begin(), columns_.end(),
                                          [&](const Tap& t) { return t.b < first; });
  const auto last =
      std::partition_point(begin, columns_.end(), [&](const Tap& t) { return t.a < end; });
  return ChangedRows{target_.x + static_cast<int>(begin - columns_.begin()),
                     target_.x + static_cast<int>(last - columns_.begin())};
}

void PictureScaler::scale(const std::uint8_t* picture, const std::array<std::uint32_t, 16>& palette,
                          int y0, int y1, std::uint8_t* out, int pitch) const {
  for (int y = y0; y < y1; ++y) {
    scale_part(picture, palette, y, target_.x, target_.x + target_.w, out, pitch);
  }
}

void PictureScaler::scale_part(const std::uint8_t* picture,
                               const std::array<std::uint32_t, 16>& palette, int y, int x0, int x1,
                               std::uint8_t* out, int pitch) const {
  assert(y >= target_.y && y < target_.y + target_.h);
  assert(x0 >= target_.x && x1 <= target_.x + target_.w);
  const Tap& row = rows_[static_cast<std::size_t>(y - target_.y)];
  const std::uint8_t* const upper = picture + pixel_offset(0, row.a);
  const std::uint8_t* const lower = picture + pixel_offset(0, row.b);
  auto* pixel = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch) + x0;
  const auto first = columns_.begin() + (x0 - target_.x);
  const auto end = columns_.begin() + (x1 - target_.x);
  if (row.weight == 0) {
    for (auto column = first; column != end; ++column) {
      std::uint32_t colour = palette[upper[column->a] & 15u];
      if (column->weight != 0) {
        colour = blend_pixels(colour, palette[upper[column->b] & 15u], column->weight);
      }
      *pixel++ = colour;
    }
    return;
  }
  for (auto column = first; column != end; ++column) {
    std::uint32_t colour = palette[upper[column->a] & 15u];
    std::uint32_t below = palette[lower[column->a] & 15u];
    if (column->weight != 0) {
      colour = blend_pixels(colour, palette[upper[column->b] & 15u], column->weight);
      below = blend_pixels(below, palette[lower[column->b] & 15u], column->weight);
    }
    *pixel++ = blend_pixels(colour, below, row.weight);
  }
}

void PictureScaler::scale_across(const std::uint8_t* picture,
                                 const std::array<std::uint32_t, 16>& palette, int row, int x0,
                                 int x1, std::uint32_t* out) const {
  assert(row >= 0 && row < screen_height_px);
  assert(x0 >= target_.x && x1 <= target_.x + target_.w);
  const std::uint8_t* const in = picture + pixel_offset(0, row);
  const auto first = columns_.begin() + (x0 - target_.x);
  const auto end = columns_.begin() + (x1 - target_.x);
  for (auto column = first; column != end; ++column) {
    std::uint32_t colour = palette[in[column->a] & 15u];
    if (column->weight != 0) {
      colour = blend_pixels(colour, palette[in[column->b] & 15u], column->weight);
    }
    *out++ = colour;
  }
}

void blend_rows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight,
                std::uint32_t* out, int count) {
#if defined(__wasm__) && !defined(__wasm_simd128__)
  // WebAssembly without its vector operations would do the loop below a
  // byte at a time: two channels to a multiply go four times faster there.
  for (int i = 0; i < count; ++i) out[i] = blend_pixels(upper[i], lower[i], weight);
#elif defined(__SSE2__)
  // Four pixels at a time, each channel widened to 16 bits (its sum stays
  // below 65 536), as blend_pixels does it; a count not a multiple of four
  // ends with the last four again (out is neither row), fewer than four go
  // one by one. Most pieces are a few dozen pixels, where a loop over
  // bytes spends most of its time on the bytes left after its vectors.
  if (count < 4) {
    for (int i = 0; i < count; ++i) out[i] = blend_pixels(upper[i], lower[i], weight);
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_set1_epi16(static_cast<std::int16_t>(256 - weight));
  const __m128i with = _mm_set1_epi16(static_cast<std::int16_t>(weight));
  const auto four = [&](int i) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i low =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), with)),
                       8);
    const __m128i high =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), with)),
                       8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  };
  for (int i = 0; i + 4 <= count; i += 4) four(i);
  if (count % 4 != 0) four(count - 4);
#else
  // Channel by channel, as blend_pixels does it (each channel's sum stays
  // below 65 536): a loop over bytes with 16-bit sums, which the compiler
  // does sixteen bytes at a time.
  const auto keep = static_cast<std::uint16_t>(256 - weight);
  const auto with = static_cast<std::uint16_t>(weight);
  const auto* const a = reinterpret_cast<const std::uint8_t*>(upper);
  const auto* const b = reinterpret_cast<const std::uint8_t*>(lower);
  auto* const to = reinterpret_cast<std::uint8_t*>(out);
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(std::uint32_t);
  for (std::size_t i = 0; i < bytes; ++i) {
    const auto sum = static_cast<std::uint16_t>(a[i] * keep + b[i] * with);
    to[i] = static_cast<std::uint8_t>(sum >> 8);
  }
#endif
}

}  // namespace vtx
