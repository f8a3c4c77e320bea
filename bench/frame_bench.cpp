// Timing of the frame, the plainest loop and the store bound, alternated.
#include "frame_bench.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "frame_driver.hpp"
#include "naive_frames.hpp"

namespace vortenix_bench {
namespace {

// Sample frames of the store bound, spread over the run; together they
// (about 16 KB each) and the picture stay in the second-level cache.
constexpr int bound_samples = 16;
// How often the samples are replayed for one timing.
constexpr int bound_rounds = 400;
// Frames run by both loops before the timing, to compare their pictures.
constexpr std::uint64_t check_frames = 3000;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string summary(std::vector<double> values, int decimals) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  char text[96];
  std::snprintf(text, sizeof text, "%.*f (%.*f to %.*f)", decimals, median, decimals,
                values.front(), decimals, values.back());
  return text;
}

// The stores of sample frames spread over the run, and of one refresh frame.
struct BoundLists {
  std::vector<StoreList> frames;
  StoreList refresh;
  double pixels_a_frame = 0.0;
  double runs_a_frame = 0.0;
};

void record_or_stop(NaiveFrames& naive, StoreList& list) {
  if (!naive.record_next(list)) {
    std::fprintf(stderr, "a recorded frame's stores do not make its picture\n");
    std::abort();
  }
}

BoundLists record_bound_lists(const vtx::VariantProfile& profile, std::uint64_t frames) {
  BoundLists lists;
  lists.frames.resize(bound_samples);
  const auto naive = std::make_unique<NaiveFrames>(profile);
  const std::uint64_t gap = std::max<std::uint64_t>(frames / bound_samples, 1);
  for (StoreList& list : lists.frames) {
    naive->run(gap - 1);
    while (naive->next_refreshes()) naive->run(1);
    record_or_stop(*naive, list);
    lists.pixels_a_frame += static_cast<double>(pixels_of(list)) / bound_samples;
    lists.runs_a_frame += static_cast<double>(runs_of(list)) / bound_samples;
  }
  while (!naive->next_refreshes()) naive->run(1);
  record_or_stop(*naive, lists.refresh);
  return lists;
}

// Seconds a frame for replaying the lists, a refresh frame weighted as often
// as the program refreshes.
double bound_seconds(const BoundLists& lists, std::uint8_t* picture, float refresh_period_frames) {
  const auto replay_all = [&](int rounds) {
    for (int r = 0; r < rounds; ++r) {
      for (const StoreList& list : lists.frames) replay(list, picture);
      benchmark::ClobberMemory();
    }
  };
  replay_all(1);  // into the caches
  auto start = std::chrono::steady_clock::now();
  replay_all(bound_rounds);
  const double frame = seconds_since(start) / (bound_rounds * bound_samples);
  start = std::chrono::steady_clock::now();
  for (int r = 0; r < bound_rounds; ++r) {
    replay(lists.refresh, picture);
    benchmark::ClobberMemory();
  }
  const double refresh = seconds_since(start) / bound_rounds;
  const double period = refresh_period_frames;
  return ((period - 1) * frame + refresh) / period;
}

}  // namespace

namespace {

// A program's pictures checked, its bound recorded, and its samples.
struct ProgramSamples {
  const vtx::VariantProfile* profile;
  BoundLists lists;
  std::vector<double> frame_ns, naive_ns, bound_ns, speed, over_bound;
};

bool same_pictures(const vtx::VariantProfile& profile) {
  const auto naive = std::make_unique<NaiveFrames>(profile);
  naive->run(check_frames);
  const auto real = std::make_unique<vtx::Picture>();
  vtx::run_headless_frames(profile, check_frames, real.get());
  if (*real == naive->picture()) return true;
  std::fprintf(stderr, "the plainest loop's picture of %s differs from the program's\n",
               std::string(profile.name).c_str());
  return false;
}

// One repetition: the frame, the plainest loop and the bound, one after another.
void sample(ProgramSamples& program, std::uint64_t frames, std::uint8_t* bound_picture) {
  const vtx::VariantProfile& profile = *program.profile;
  const auto count = static_cast<double>(frames);
  const double frame = vtx::run_headless_frames(profile, frames).seconds / count;
  const auto naive = std::make_unique<NaiveFrames>(profile);
  const auto start = std::chrono::steady_clock::now();
  naive->run(frames);
  benchmark::DoNotOptimize(naive->picture().data());
  const double plain = seconds_since(start) / count;
  const double bound = bound_seconds(program.lists, bound_picture, profile.refresh_period_frames);
  program.frame_ns.push_back(frame * 1e9);
  program.naive_ns.push_back(plain * 1e9);
  program.bound_ns.push_back(bound * 1e9);
  program.speed.push_back(plain / frame);
  program.over_bound.push_back(frame / bound);
}

}  // namespace

std::vector<FrameFigure> frame_figures(std::span<const vtx::VariantProfile* const> profiles,
                                       std::uint64_t frames, int repetitions) {
  std::vector<ProgramSamples> programs;
  for (const vtx::VariantProfile* profile : profiles) {
    if (!same_pictures(*profile)) return {};
    programs.push_back(
        ProgramSamples{profile, record_bound_lists(*profile, frames), {}, {}, {}, {}, {}});
  }
  const auto bound_picture = std::make_unique<vtx::Picture>();
  // Every repetition takes each program in turn, so that a slower spell of
  // the machine falls on all of them rather than on one program's samples.
  for (int r = 0; r < repetitions; ++r) {
    for (ProgramSamples& program : programs) {
      std::fprintf(stderr, "frames of %s, repetition %d of %d...\n",
                   std::string(program.profile->name).c_str(), r + 1, repetitions);
      sample(program, frames, bound_picture->data());
    }
  }
  std::vector<FrameFigure> figures;
  for (const ProgramSamples& program : programs) {
    const std::string name(program.profile->name);
    const std::vector<FrameFigure> rows = {
        {"frame " + name, summary(program.frame_ns, 0), "ns/frame"},
        {"naive loop " + name, summary(program.naive_ns, 0), "ns/frame"},
        {"store bound " + name, summary(program.bound_ns, 0), "ns/frame"},
        {"frame / naive " + name, summary(program.speed, 2),
         "speed ratio (naive time / frame time)"},
        {"frame / bound " + name, summary(program.over_bound, 2),
         "time ratio (frame time / bound time)"},
        {"single pixel stores " + name, summary({program.lists.pixels_a_frame}, 0), "stores/frame"},
        {"runs " + name, summary({program.lists.runs_a_frame}, 0), "memsets/frame"},
    };
    figures.insert(figures.end(), rows.begin(), rows.end());
  }
  return figures;
}

}  // namespace vortenix_bench
