// The headless frame runner of the benchmarks.
#include "frame_driver.hpp"

#include <chrono>

#include "app/main_flow.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/program_end.hpp"

namespace vtx {

namespace {

// Answers vortenix's pauses with a key and ends the run after the last frame.
class FrameLimit final : public RunObserver {
 public:
  FrameLimit(HeadlessHost& host, const VariantProfile& profile, std::uint64_t frames)
      : host_(host), profile_(profile), frames_(frames) {}

  void frame_begins(std::uint64_t frame) override {
    if (!profile_.pauses_before_refresh) return;
    // The counter runs 1..32766 and then starts again at 1.
    const std::uint64_t counter = (frame - 1) % 32766 + 1;
    if (counter % static_cast<std::uint64_t>(profile_.refresh_period) == 0) {
      host_.push_character(' ', 0x39);
    }
  }

  void frame_drawn(std::uint64_t frame) override {
    if (frame >= frames_) end_program();
  }

 private:
  HeadlessHost& host_;
  const VariantProfile& profile_;
  std::uint64_t frames_;
};

}  // namespace

FrameRun run_headless_frames(const VariantProfile& profile, std::uint64_t frames,
                             Picture* final_picture) {
  HeadlessHost host;
  host.push_character(13, 0x1C);
  FrameLimit limit(host, profile, frames);
  const auto start = std::chrono::steady_clock::now();
  FrameRun run;
  run.exit_status = run_program(profile, host.platform(), &limit);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.frames = frames;
  if (final_picture != nullptr && host.final_picture()) *final_picture = *host.final_picture();
  return run;
}

}  // namespace vtx
