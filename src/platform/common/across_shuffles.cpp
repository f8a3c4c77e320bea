// Scaling a row across with byte shuffles.
#include "platform/common/across_shuffles.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gfx/canvas.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define VORTENIX_ACROSS_SHUFFLES 1
#endif

namespace vtx {

namespace {

constexpr int group = 4;             // output columns a step
constexpr int reach = 16;            // picture pixels one load holds
constexpr std::uint8_t none = 0x80;  // a shuffle's zero

bool machine_shuffles() {
#if defined(VORTENIX_ACROSS_SHUFFLES)
  return __builtin_cpu_supports("ssse3") != 0;
#else
  return false;
#endif
}

}  // namespace

void AcrossShuffles::layout(const std::vector<PictureScaler::Tap>& columns,
                            const std::array<std::uint32_t, 16>& palette) {
  for (std::size_t k = 0; k < channels_.size(); ++k) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
      channels_[k][i] = static_cast<std::uint8_t>(palette[i] >> (8 * k));
    }
  }
  const std::size_t n = columns.size();
  weights_.assign(n, 0);
  for (std::size_t j = 0; j < n; ++j) weights_[j] = static_cast<std::uint8_t>(columns[j].weight);
  const std::size_t groups = n >= group ? n - group + 1 : 0;
  first_read_.assign(groups, 0);
  picks_.assign(groups, {});
  on_ = machine_shuffles() && groups > 0;
  for (std::size_t j = 0; j < groups && on_; ++j) {
    // The load stays inside the row: it starts at most sixteen pixels from
    // the row's end.
    const int first = std::min<int>(columns[j].a, screen_width_px - reach);
    first_read_[j] = static_cast<std::uint16_t>(first);
    auto& picks = picks_[j];
    picks.fill(none);
    for (std::size_t i = 0; i < group; ++i) {
      const PictureScaler::Tap& tap = columns[j + i];
      const int a = tap.a - first;
      const int b = tap.b - first;
      if (a < 0 || b < 0 || a >= reach || b >= reach) on_ = false;
      picks[i] = static_cast<std::uint8_t>(a);
      picks[group + i] = static_cast<std::uint8_t>(b);
    }
  }
}

void AcrossShuffles::scale(const std::uint8_t* in, int j0, int j1, std::uint32_t* out) const {
  const int count = j1 - j0;
  if (count >= group) {
    // Four at a time; a count not a multiple of four ends with the last
    // four again, written over with the same pixels.
    for (int j = j0; j + group <= j1; j += group) four(in, j, out + (j - j0));
    if (count % group != 0) four(in, j1 - group, out + (count - group));
    return;
  }
  if (count <= 0) return;
  // Fewer than four (most pieces of a slanted line's rows): the four that
  // take them in, the row's last four at its end, and only those kept.
  const int n = static_cast<int>(weights_.size());
  const int first = std::min(j0, n - group);
  std::array<std::uint32_t, group> some{};
  four(in, first, some.data());
  std::memcpy(out, some.data() + (j0 - first),
              static_cast<std::size_t>(count) * sizeof(std::uint32_t));
}

#if defined(VORTENIX_ACROSS_SHUFFLES)
namespace {

// Channel k of the colours named in bytes 0 .. 7 of colours.
__attribute__((target("ssse3"))) __m128i channel(const std::array<std::uint8_t, 16>& k,
                                                 __m128i colours) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k.data())), colours);
}

// Channels a and b (16 bits each) weighed as blend_pixels weighs them:
// (a (256 - w) + b w) / 256.
__attribute__((target("ssse3"))) __m128i blend(__m128i a, __m128i b, __m128i w) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), w);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, w)), 8);
}

}  // namespace

__attribute__((target("ssse3"))) void AcrossShuffles::four(const std::uint8_t* in, int j,
                                                           std::uint32_t* out) const {
  const auto at = static_cast<std::size_t>(j);
  const __m128i zero = _mm_setzero_si128();
  // The colours of each column's two picture pixels: a's in bytes 0 .. 3,
  // b's in 4 .. 7.
  const __m128i read = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + first_read_[at]));
  const __m128i picks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picks_[at].data()));
  const __m128i colours = _mm_and_si128(_mm_shuffle_epi8(read, picks), _mm_set1_epi8(15));
  // Their channels, put together into pixels: a's four, then b's four.
  const __m128i low_pair =
      _mm_unpacklo_epi8(channel(channels_[0], colours), channel(channels_[1], colours));
  const __m128i high_pair =
      _mm_unpacklo_epi8(channel(channels_[2], colours), channel(channels_[3], colours));
  const __m128i a = _mm_unpacklo_epi16(low_pair, high_pair);
  const __m128i b = _mm_unpackhi_epi16(low_pair, high_pair);
  // Each column's weight, for each of its four channels.
  std::uint32_t four_weights = 0;
  std::memcpy(&four_weights, weights_.data() + at, sizeof(four_weights));
  const __m128i spread =
      _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(four_weights)),
                       _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3));
  const __m128i low = blend(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                            _mm_unpacklo_epi8(spread, zero));
  const __m128i high = blend(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                             _mm_unpackhi_epi8(spread, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
}
#else
void AcrossShuffles::four(const std::uint8_t*, int, std::uint32_t*) const {}
#endif

}  // namespace vtx
