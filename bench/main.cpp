// The benchmark suite: the whole frame of each program against the bound of
// its own picture stores, the presentation, the reading of a long line of
// redirected input, the services one by one and the peak memory of a long
// run. Prints one table (markdown) on standard output.
//
//   vortenix-bench [--frames N] [--record-frames N] [--memory-frames N] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/variant_profile.hpp"
#include "frame_driver.hpp"
#include "presentation.hpp"
#include "redirected_input.hpp"
#include "write_log.hpp"

namespace {

struct Row {
  std::string name;
  std::string figure;
  std::string unit;
};

std::vector<Row> rows;

void add(std::string name, double value, int decimals, std::string unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  rows.push_back({std::move(name), text, std::move(unit)});
}

// Collects Google Benchmark's runs as rows while printing as usual.
class TableReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations == 0) continue;
      const double ns = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
      add(run.benchmark_name(), ns, 1, "ns/call");
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

std::string cpu_model() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown";
}

std::uint64_t flag_value(int& argc, char** argv, const char* name, std::uint64_t fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) {
      const std::uint64_t value = std::strtoull(argv[i + 1], nullptr, 10);
      for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      return value;
    }
  }
  return fallback;
}

// Peak resident size, in KiB, of a child process running the frames.
long peak_resident_kib(const vtx::VariantProfile& profile, std::uint64_t frames) {
  const pid_t child = fork();
  if (child == 0) {
    const vtx::FrameRun run = vtx::run_headless_frames(profile, frames);
    _exit(run.exit_status == 0 ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t frames = flag_value(argc, argv, "--frames", 1000000);
  const std::uint64_t record_frames = flag_value(argc, argv, "--record-frames", 20000);
  const std::uint64_t memory_frames = flag_value(argc, argv, "--memory-frames", 10000000);
  benchmark::Initialize(&argc, argv);

  const vtx::VariantProfile* profiles[] = {&vtx::vortenix_profile(), &vtx::vortenix_auto_profile(),
                                           &vtx::vortenix_fill_profile()};
  for (std::size_t i = 0; i < 3; ++i) {
    const vtx::VariantProfile& p = *profiles[i];
    const std::string name(p.name);
    std::fprintf(stderr, "frames of %s...\n", name.c_str());
    const vtx::FrameRun run = vtx::run_headless_frames(p, frames);
    add("frame " + name, run.seconds * 1e9 / static_cast<double>(run.frames), 0, "ns/frame");
    add("frame " + name, static_cast<double>(run.frames) / run.seconds, 0, "frames/s");

    // The store bound: the same frames, their stores replayed as plain stores.
    // Best of three runs of the same frames, against the best of five
    // replays: the machine's noise would otherwise decide the ratio.
    double same_seconds = 1e30;
    for (int repeat = 0; repeat < 3; ++repeat) {
      same_seconds = std::min(same_seconds, vtx::run_headless_frames(p, record_frames).seconds);
    }
    const vortenix_bench::RecordedRun recorded =
        vortenix_bench::record_frames(p.name, record_frames);
    std::vector<std::uint8_t> buffer(640 * 350);
    double best_replay = 1e30;
    for (int repeat = 0; repeat < 5; ++repeat) {
      const auto start = std::chrono::steady_clock::now();
      vortenix_bench::replay(recorded.log, buffer.data());
      benchmark::DoNotOptimize(buffer.data());
      benchmark::ClobberMemory();
      best_replay =
          std::min(best_replay,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    add("replay " + name, best_replay * 1e9 / static_cast<double>(record_frames), 0, "ns/frame");
    add("frame / replay " + name, same_seconds / best_replay, 2, "ratio");
    add("stores " + name,
        static_cast<double>(recorded.log.size()) / static_cast<double>(record_frames), 0,
        "words/frame");
  }

  for (const auto& figure : vortenix_bench::presentation_figures()) {
    add(figure.name, figure.value, 3, figure.unit);
  }
  std::fprintf(stderr, "a long line on redirected input...\n");
  for (const auto& figure : vortenix_bench::redirected_input_figures()) {
    add(figure.name, figure.value, 3, figure.unit);
  }

  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::fprintf(stderr, "peak memory of %llu frames...\n",
               static_cast<unsigned long long>(memory_frames));
  const long kib = peak_resident_kib(vtx::vortenix_profile(), memory_frames);
  add("peak resident size, vortenix, " + std::to_string(memory_frames) + " frames",
      static_cast<double>(kib) / 1024.0, 1, "MiB");

  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::printf(
      "\n# Benchmark results\n\nCPU: %s  \nDate: %s  \nFrames: %llu a program, "
      "store bound over %llu frames\n\n| figure | value | unit |\n|---|---:|---|\n",
      cpu_model().c_str(), date, static_cast<unsigned long long>(frames),
      static_cast<unsigned long long>(record_frames));
  for (const Row& row : rows) {
    std::printf("| %s | %s | %s |\n", row.name.c_str(), row.figure.c_str(), row.unit.c_str());
  }
  return 0;
}
