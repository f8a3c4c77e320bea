// vortenix-naive: runs the plainest frame loop of a program for a number of
// frames and prints how long it took, to set beside the real program's run
// (vortenix-sim PROGRAM --frames N) on the same core.
//
//   vortenix-naive PROGRAM [--frames N] [--check]
//
// --check runs the program's real main flow for the same frames first and
// fails unless the two pictures are the same.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/variant_profile.hpp"
#include "frame_driver.hpp"
#include "naive_frames.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vortenix-naive PROGRAM [--frames N] [--check]\n");
    return 2;
  }
  const vtx::VariantProfile* profile = vtx::profile_named(argv[1]);
  if (profile == nullptr) {
    std::fprintf(stderr, "vortenix-naive: no program %s\n", argv[1]);
    return 2;
  }
  std::uint64_t frames = 1000000;
  bool check = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else {
      std::fprintf(stderr, "vortenix-naive: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  const auto naive = std::make_unique<vortenix_bench::NaiveFrames>(*profile);
  const auto start = std::chrono::steady_clock::now();
  naive->run(frames);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %llu naive frames in %.3f s, %.0f ns/frame\n", argv[1],
              static_cast<unsigned long long>(frames), seconds,
              seconds * 1e9 / static_cast<double>(frames));
  if (check) {
    const auto real = std::make_unique<vtx::Picture>();
    vtx::run_headless_frames(*profile, frames, real.get());
    if (*real != naive->picture()) {
      std::fprintf(stderr, "vortenix-naive: the pictures differ\n");
      return 1;
    }
    std::printf("same picture as the program after %llu frames\n",
                static_cast<unsigned long long>(frames));
  }
  return 0;
}
