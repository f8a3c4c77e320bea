// The program-wide 24-bit linear congruential generator.
#pragma once

#include <cstdint>

namespace vtx {

class RandomGenerator {
 public:
  static constexpr std::uint32_t initial_seed = 0x050000;
  static constexpr std::uint32_t multiplier = 0xFD43FD;
  static constexpr std::uint32_t increment = 0xC39EC3;

  std::uint32_t seed = initial_seed;  // 24 bits; the top byte is always 0

  // Replaces bits 8..23 of the seed with the exclusive-or of the two upper
  // 16-bit words of value's binary64 encoding.
  void reseed_random(double value);
  // The next number of the sequence, a multiple of 2^-24 in [0, 1).
  float next_random();
};

}  // namespace vtx
