// The benchmark suite: the whole frame of each program beside the plainest
// loop that draws the same pictures and the bound of its own picture
// stores, the presentation, the reading of a long line of redirected input,
// the services one by one and the peak memory of a long run. Prints one
// table (markdown) on standard output, headed by the machine and its load.
//
//   vortenix-bench [--frames N] [--repetitions N] [--frame-core C] [--memory-frames N]
//                  [google benchmark flags]
//
// --frame-core pins the frame figures to core C (the rest runs where it may:
// the presenters have threads of their own).
#include <benchmark/benchmark.h>
#include <sched.h>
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
#include "frame_bench.hpp"
#include "frame_driver.hpp"
#include "presentation.hpp"
#include "redirected_input.hpp"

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

void add_text(std::string name, std::string value, std::string unit) {
  rows.push_back({std::move(name), std::move(value), std::move(unit)});
}

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  std::string five;
  std::string fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The cores this process may run on, as taskset shows them.
std::string allowed_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return "unknown";
  std::string cores;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &set)) continue;
    if (!cores.empty()) cores += ",";
    cores += std::to_string(c);
  }
  return cores + " of " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN));
}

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
  const std::uint64_t repetitions = flag_value(argc, argv, "--repetitions", 5);
  const std::uint64_t frame_core = flag_value(argc, argv, "--frame-core", CPU_SETSIZE);
  const std::uint64_t memory_frames = flag_value(argc, argv, "--memory-frames", 10000000);
  benchmark::Initialize(&argc, argv);

  const std::string load_before = load_average();
  cpu_set_t all_cores;
  CPU_ZERO(&all_cores);
  sched_getaffinity(0, sizeof all_cores, &all_cores);
  if (frame_core < CPU_SETSIZE) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(frame_core, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
      std::fprintf(stderr, "cannot pin to core %llu\n",
                   static_cast<unsigned long long>(frame_core));
      return 1;
    }
  }
  const std::string frame_cores = allowed_cores();
  const vtx::VariantProfile* profiles[] = {&vtx::vortenix_profile(), &vtx::vortenix_auto_profile(),
                                           &vtx::vortenix_fill_profile()};
  const auto figures =
      vortenix_bench::frame_figures(profiles, frames, static_cast<int>(repetitions));
  if (figures.empty()) return 1;
  for (const auto& figure : figures) add_text(figure.name, figure.value, figure.unit);
  sched_setaffinity(0, sizeof all_cores, &all_cores);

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
      "\n# Benchmark results\n\nCPU: %s; the frame figures ran on core %s  \nDate: %s  \n"
      "Load average (1, 5, 15 minutes): %s at the start, %s at the end  \n"
      "Frames: %llu a program and repetition, %llu repetitions, each taking the programs in "
      "turn and each program's frame, plainest loop and store bound in turn; each figure is the "
      "median, with the lowest and the highest in brackets  \n"
      "Store bound: the stores a frame needs (the plainest loop's, less those that set a pixel "
      "again to the colour the same frame already gave it), recorded once for 16 frames spread "
      "over the run and replayed from cache as plain stores and memsets\n\n"
      "| figure | value | unit |\n|---|---:|---|\n",
      cpu_model().c_str(), frame_cores.c_str(), date, load_before.c_str(), load_average().c_str(),
      static_cast<unsigned long long>(frames), static_cast<unsigned long long>(repetitions));
  for (const Row& row : rows) {
    std::printf("| %s | %s | %s |\n", row.name.c_str(), row.figure.c_str(), row.unit.c_str());
  }
  return 0;
}
