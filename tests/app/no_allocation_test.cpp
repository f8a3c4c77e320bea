// The frame loop allocates nothing: a counting allocator watches frames 1
// to 1000 of each program (refreshes and, for vortenix, pauses included).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/headless/headless_host.hpp"
#include "platform/script/run_script.hpp"
#include "run/run_program.hpp"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

// The replacement pair takes memory from malloc and gives it back to free;
// the compiler cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace vtx {
namespace {

// Counts the allocations of frames 1 to 1000 while the script runs them.
// The script's own work (keys put into the buffer, which may allocate) is
// not counted: only the program's code must not allocate.
class CountFrames final : public RunObserver {
 public:
  explicit CountFrames(RunObserver& script) : script_(script) {}

  void frame_begins(std::uint64_t frame) override {
    counting = false;
    script_.frame_begins(frame);
    if (frame >= 1) counting = true;
  }

  void frame_drawn(std::uint64_t frame) override {
    counting = false;
    script_.frame_drawn(frame);
    counting = frame >= 1;
  }

 private:
  RunObserver& script_;
};

TEST(FrameLoop, AllocatesNothing) {
  for (const VariantProfile* profile :
       {&vortenix_profile(), &vortenix_auto_profile(), &vortenix_fill_profile()}) {
    const RunScript script = script_answering_pauses(*profile, 1000);
    HeadlessHost host;
    prepare_scripted_host(script, host);
    ScriptedFrames scripted(script, host);
    CountFrames observer(scripted);
    allocations = 0;
    EXPECT_EQ(run_program(*profile, host.platform(), &observer), 0);
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << profile->name;
  }
}

}  // namespace
}  // namespace vtx
