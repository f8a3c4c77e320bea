// Long runs of the three programs on the headless host: 70,000 frames, past
// the frame counter's wrap from 32766 to 1 twice, with the refreshes coming
// at their period on both sides of each wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/headless/headless_host.hpp"
#include "run/run_program.hpp"
#include "runtime/program_end.hpp"

namespace vtx {
namespace {

constexpr std::uint64_t frames_to_run = 70000;
// A pixel outside the border that no frame draws; only clearing the picture
// turns it back to 0.
constexpr int marker_x = 639;
constexpr int marker_y = 0;
constexpr std::uint8_t marker_colour = 1;

// Marks the picture after every frame and notes the frames that cleared it;
// for vortenix puts a key into the buffer as every frame begins, which its
// pause (when there is one) or its end-of-frame read takes.
class RefreshWatch final : public RunObserver {
 public:
  RefreshWatch(HeadlessHost& host, bool key_every_frame)
      : host_(host), key_every_frame_(key_every_frame) {}

  void frame_begins(std::uint64_t) override {
    if (key_every_frame_) host_.push_character('x', 0x2D);
  }
  void frame_drawn(std::uint64_t frame) override {
    auto* pixels = const_cast<std::uint8_t*>(host_.live_pixels());
    std::uint8_t& marker = pixels[marker_y * screen_width_px + marker_x];
    if (frame > 0 && marker == 0) refreshes.push_back(frame);
    marker = marker_colour;
    drawn = frame;
    if (frame >= frames_to_run) end_program();
  }

  std::vector<std::uint64_t> refreshes;
  std::uint64_t drawn = 0;

 private:
  HeadlessHost& host_;
  bool key_every_frame_;
};

// The frames (counted from start-up) whose counter value is a multiple of
// period, with the counter running 1..32766 and wrapping to 1.
std::vector<std::uint64_t> expected_refreshes(std::uint64_t period) {
  std::vector<std::uint64_t> frames;
  for (std::uint64_t f = 1; f <= frames_to_run; ++f) {
    const std::uint64_t counter = (f - 1) % 32766 + 1;
    if (counter % period == 0) frames.push_back(f);
  }
  return frames;
}

TEST(LongRun, RefreshesKeepTheirPeriodAcrossTheCounterWrap) {
  const struct {
    const VariantProfile* profile;
    std::uint64_t period;
    std::uint64_t gap_across_wrap;
  } cases[] = {
      {&vortenix_profile(), 100, 166},
      {&vortenix_auto_profile(), 150, 216},
      {&vortenix_fill_profile(), 150, 216},
  };
  for (const auto& c : cases) {
    HeadlessHost host;
    host.push_character(13, 0x1C);
    const bool pauses = c.profile == &vortenix_profile();
    RefreshWatch watch(host, pauses);
    const int status = run_program(*c.profile, host.platform(), &watch);
    EXPECT_EQ(status, 0) << c.profile->name;
    EXPECT_EQ(watch.drawn, frames_to_run) << c.profile->name;
    EXPECT_EQ(watch.refreshes, expected_refreshes(c.period)) << c.profile->name;

    std::map<std::uint64_t, int> gaps;
    for (std::size_t i = 1; i < watch.refreshes.size(); ++i) {
      ++gaps[watch.refreshes[i] - watch.refreshes[i - 1]];
    }
    const std::map<std::uint64_t, int> expected_gaps = {
        {c.period, static_cast<int>(watch.refreshes.size()) - 3}, {c.gap_across_wrap, 2}};
    EXPECT_EQ(gaps, expected_gaps) << c.profile->name;
    ASSERT_FALSE(watch.refreshes.empty());
    EXPECT_EQ(watch.refreshes.front(), c.period) << c.profile->name;
    // The common ending put the display back.
    EXPECT_TRUE(host.text_mode_restored()) << c.profile->name;
  }
}

}  // namespace
}  // namespace vtx
