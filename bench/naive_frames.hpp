// The plainest loop that draws the programs' frames, for comparison with the
// real frame: the same point motion, frame counter, refresh and colours as
// the main flow, and the same boxes and segments drawn the plainest way
// (plain Bresenham per pixel, an outline box as four loops, a filled box as
// row memsets), straight into a 640 x 350 byte picture. No clipping, no
// point slots, no keys: every corner lies inside the field.
//
// The drawing goes through a store sink, so the same code can also record
// the stores a frame needs (as runs and single pixels) for the store bound.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/animation_state.hpp"
#include "app/variant_profile.hpp"
#include "gfx/canvas.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/random_generator.hpp"

namespace vortenix_bench {

// A frame's stores, in groups of one colour each, in the order the colours
// were drawn. Within a group the order of the stores does not matter (they
// all write the same colour), so its single pixels come first, as offsets,
// then its runs, as offset and length.
struct StoreGroup {
  std::uint8_t colour = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint32_t> runs;  // offset, length, offset, length, ...
};
using StoreList = std::vector<StoreGroup>;

class NaiveFrames {
 public:
  explicit NaiveFrames(const vtx::VariantProfile& profile);

  // Draws the next frames.
  void run(std::uint64_t frames);
  // Draws the next frame and notes in list (cleared first) its stores that
  // change the picture: a pixel set again to the colour the frame already
  // gave it is left out. False if the list, replayed, would not make the same picture.
  bool record_next(StoreList& list);

  const vtx::Picture& picture() const { return picture_; }
  // Whether the next frame is a refresh frame (clear and border first).
  bool next_refreshes() const;

 private:
  template <typename Sink>
  void frame(Sink& sink);

  const vtx::VariantProfile& profile_;
  vtx::HeadlessHost clock_;  // the same scripted clock as the real run's
  vtx::RandomGenerator random_;
  vtx::AnimationState state_;
  vtx::Picture picture_{};
};

// Replays a store list into picture as plain stores and memsets.
inline void replay(const StoreList& list, std::uint8_t* picture) {
  for (const StoreGroup& group : list) {
    const std::uint8_t colour = group.colour;
    for (const std::uint32_t offset : group.pixels) picture[offset] = colour;
    const std::uint32_t* run = group.runs.data();
    const std::uint32_t* const end = run + group.runs.size();
    for (; run != end; run += 2) std::memset(picture + run[0], colour, run[1]);
  }
}

// Single pixels and runs of a store list.
inline std::size_t pixels_of(const StoreList& list) {
  std::size_t n = 0;
  for (const StoreGroup& group : list) n += group.pixels.size();
  return n;
}
inline std::size_t runs_of(const StoreList& list) {
  std::size_t n = 0;
  for (const StoreGroup& group : list) n += group.runs.size() / 2;
  return n;
}

}  // namespace vortenix_bench
