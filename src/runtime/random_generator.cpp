// The random generator.
#include "runtime/random_generator.hpp"

#include <bit>

namespace vtx {

// Steps a 24-bit seed into fractions; reseeding replaces the upper 16 bits but keeps the low byte,
// so equal values can start different sequences.
void RandomGenerator::reseed_random(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto w_low = static_cast<std::uint32_t>((bits >> 32) & 0xFFFFu);
  const auto w_high = static_cast<std::uint32_t>((bits >> 48) & 0xFFFFu);
  seed = (seed & 0xFFu) | ((w_low ^ w_high) << 8);
}

float RandomGenerator::next_random() {
  const std::uint64_t next = static_cast<std::uint64_t>(seed) * multiplier + increment;
  seed = static_cast<std::uint32_t>(next & 0xFFFFFFu);
  // A float holds 24 bits exactly, so the result stays below 1.
  return static_cast<float>(seed) / 16777216.0f;
}

}  // namespace vtx
