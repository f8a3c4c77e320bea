// The frame loop allocates nothing: a counting allocator watches frames 1
// to 1000 of each program (refreshes and, for vortenix, pauses included).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/main_flow.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/program_end.hpp"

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

class CountFrames final : public RunObserver {
 public:
  CountFrames(HeadlessHost& host, const VariantProfile& profile) : host_(host), profile_(profile) {}

  void frame_begins(std::uint64_t frame) override {
    if (profile_.pauses_before_refresh && frame % 100 == 0) {
      // The scripted key buffer may allocate; the program's own code may not.
      counting = false;
      host_.push_character(' ', 0x39);
    }
    if (frame >= 1) counting = true;
  }

  void frame_drawn(std::uint64_t frame) override {
    if (frame >= 1000) {
      counting = false;
      end_program();
    }
  }

 private:
  HeadlessHost& host_;
  const VariantProfile& profile_;
};

TEST(FrameLoop, AllocatesNothing) {
  for (const VariantProfile* profile :
       {&vortenix_profile(), &vortenix_auto_profile(), &vortenix_fill_profile()}) {
    HeadlessHost host;
    host.push_character(13, 0x1C);
    CountFrames observer(host, *profile);
    allocations = 0;
    EXPECT_EQ(run_program(*profile, host.platform(), &observer), 0);
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << profile->name;
  }
}

}  // namespace
}  // namespace vtx
