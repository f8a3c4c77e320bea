// The recording build's side: runs the frames with every picture store noted.
// This file and the core it links are compiled with the namespace renamed,
// so they live beside the benchmark's own copy of the core.
#include <cassert>

#include "../frame_driver.hpp"
#include "../write_log.hpp"
#include "app/variant_profile.hpp"
#include "gfx/graphics_screen.hpp"

namespace {

vortenix_bench::WriteLog* active_log = nullptr;
const std::uint8_t* picture_base = nullptr;

}  // namespace

namespace vtx {

void record_pixel_store(std::size_t offset, std::uint8_t colour) {
  if (!active_log) return;
  active_log->push_back(static_cast<std::uint32_t>(offset) |
                        (static_cast<std::uint32_t>(colour & 15u) << 18));
}

void record_span_store(std::size_t offset, std::size_t count, std::uint8_t colour) {
  if (!active_log || count == 0) return;
  active_log->push_back(static_cast<std::uint32_t>(offset) |
                        (static_cast<std::uint32_t>(colour & 15u) << 18) | (1u << 22));
  active_log->push_back(static_cast<std::uint32_t>(count));
}

void record_pointer_store(const std::uint8_t* pixel, std::uint8_t colour) {
  if (!active_log || !picture_base) return;
  record_pixel_store(static_cast<std::size_t>(pixel - picture_base), colour);
}

void set_record_base(const std::uint8_t* pixels) {
  picture_base = pixels;
}

}  // namespace vtx

namespace vortenix_bench {

RecordedRun record_frames(std::string_view program, std::uint64_t frames) {
  const vtx::VariantProfile* profile = vtx::profile_named(program);
  assert(profile);
  RecordedRun run;
  run.log.reserve(frames * 4000);
  // Start-up stores are few (a clear, the sprites, the border) next to the
  // frames'; they are kept, as the timed run makes them too.
  active_log = &run.log;
  const vtx::FrameRun timed = vtx::run_headless_frames(*profile, frames);
  active_log = nullptr;
  run.seconds = timed.seconds;
  return run;
}

}  // namespace vortenix_bench
