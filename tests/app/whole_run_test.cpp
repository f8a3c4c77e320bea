// Whole runs of the three programs, pinned as checksums of the picture after
// frame 1000 (clock from 12:00:00.00, one hundredth a reading; vortenix's
// pauses answered with a space). The pictures were looked at before pinning.
// To regenerate one, look at it first:
//   vortenix-sim vortenix-auto --frames 1000 --picture a.png
//   vortenix-sim vortenix --frames 1000 --key 100:SPACE --key 200:SPACE ... --key 1000:SPACE
// then print the new checksum with VORTENIX_PRINT_CHECKSUMS=1 and this test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/headless/headless_host.hpp"
#include "platform/script/run_script.hpp"
#include "run/run_program.hpp"

namespace vtx {
namespace {

std::uint64_t fnv1a(const Picture& picture) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const std::uint8_t b : picture) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::uint64_t picture_checksum(const VariantProfile& profile, std::uint64_t frames) {
  const RunScript script = script_answering_pauses(profile, frames);
  HeadlessHost host;
  prepare_scripted_host(script, host);
  ScriptedFrames scripted(script, host);
  EXPECT_EQ(run_program(profile, host.platform(), &scripted), 0);
  EXPECT_TRUE(host.final_picture().has_value());
  return host.final_picture() ? fnv1a(*host.final_picture()) : 0;
}

TEST(WholeRun, PictureAfterFrame1000) {
  const struct {
    const VariantProfile* profile;
    std::uint64_t checksum;
  } cases[] = {
      {&vortenix_profile(), 0x8746b4d3a879eb75ull},
      {&vortenix_auto_profile(), 0xfecc6322cae198e8ull},
      {&vortenix_fill_profile(), 0xa57b8b10a3d58727ull},
  };
  const bool print = std::getenv("VORTENIX_PRINT_CHECKSUMS") != nullptr;
  for (const auto& c : cases) {
    const std::uint64_t sum = picture_checksum(*c.profile, 1000);
    if (print)
      std::printf("%s 0x%016llxull\n", c.profile->name.data(),
                  static_cast<unsigned long long>(sum));
    EXPECT_EQ(sum, c.checksum) << c.profile->name;
  }
}

}  // namespace
}  // namespace vtx
