// The generator's sequence, the reseed from the upper words of a double,
// and the frame-colour recipe on top of them.
#include "runtime/random_generator.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "app/frame_figures.hpp"

namespace vtx {
namespace {

TEST(RandomGenerator, FirstSeedsFromTheInitialSeed) {
  RandomGenerator g;
  EXPECT_EQ(g.seed, 327680u);
  const std::uint32_t expected[] = {11837123, 8949370, 9722709, 4858052, 5065847};
  EXPECT_FLOAT_EQ(g.next_random(), 0.7055475115776062f);
  EXPECT_EQ(g.seed, expected[0]);
  for (std::size_t i = 1; i < std::size(expected); ++i) {
    g.next_random();
    EXPECT_EQ(g.seed, expected[i]) << i;
  }
}

TEST(RandomGenerator, ReseedAtNoonAndTheColourItGives) {
  RandomGenerator g;
  g.reseed_random(43200.0);
  EXPECT_EQ(g.seed, 0x58E500u);
  const float r = g.next_random();
  EXPECT_EQ(g.seed, 0x8CEFC3u);
  EXPECT_EQ(r, 0.5505334734916687f);
  EXPECT_EQ(frame_colour_of(r), 9);
}

TEST(RandomGenerator, ReseedKeepsOnlyTheLowByte) {
  RandomGenerator g;
  g.seed = 0xABCDEF;
  g.reseed_random(0.0);
  EXPECT_EQ(g.seed, 0xEFu);
  // The same value twice changes nothing the second time.
  g.reseed_random(43200.0);
  const std::uint32_t once = g.seed;
  g.reseed_random(43200.0);
  EXPECT_EQ(g.seed, once);
}

TEST(RandomGenerator, LowSignificandBitsOfASingleTakeNoPart) {
  // After widening, the three lowest significand bits of a single fall into
  // byte 3 of the double, which the reseed ignores.
  const float a = 43210.5f;
  const float b = std::nextafter(std::nextafter(a, 1e9f), 1e9f);
  RandomGenerator ga;
  RandomGenerator gb;
  ga.reseed_random(static_cast<double>(a));
  gb.reseed_random(static_cast<double>(b));
  EXPECT_EQ(ga.seed, gb.seed);
}

TEST(RandomGenerator, SeedFollowedByZeroGivesExactlyZero) {
  RandomGenerator g;
  g.seed = 13497921;
  EXPECT_EQ(g.next_random(), 0.0f);
  EXPECT_EQ(g.seed, 0u);
}

TEST(RandomGenerator, NeverReachesOne) {
  RandomGenerator g;
  for (int i = 0; i < 100000; ++i) {
    const float r = g.next_random();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    ASSERT_LT(g.seed, 1u << 24);
  }
}

TEST(FrameColour, RecipeOfOneRandomNumber) {
  const struct {
    float r;
    std::int16_t colour;
  } cases[] = {{0.0f, 1},        {0.5f, 1},  {0.999f, 15},
               {0.46f, 7},       {0.54f, 9}, {16777215.0f / 16777216.0f, 15},
               {1.0f / 15.0f, 2}};
  for (const auto& c : cases) EXPECT_EQ(frame_colour_of(c.r), c.colour) << c.r;
}

}  // namespace
}  // namespace vtx
