// Presentation as a person feels it: vortenix at the default speed in the
// window (with the renderer it chooses, and with OpenGL and the window
// library's software renderer named through SDL_RENDER_DRIVER) and
// on terminals of two sizes, on all cores and pinned to two. For each:
// the pictures presented a second and the CPU of all the program's threads
// per presented picture while the mesh grows, the CPU while the program
// waits at "PRESS ANY KEY WHEN READY...", and the time from a key press to
// the program seeing it (the pause ends). Each host runs in a child
// process; the keys come from this process (the X test extension for the
// window, the pseudo-terminal for the terminal), and both sides read the
// same monotonic clock. Prints a markdown section.
//
//   vortenix-presentation-bench [--runs N] [--window-only]
#include <dlfcn.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/variant_profile.hpp"
#include "platform/common/host_settings.hpp"
#include "platform/sdl/window_session.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace {

using Steady = std::chrono::steady_clock;

// One frame at the default speed, 60 frames a second.
constexpr std::int64_t frame_ns = 1'000'000'000 / 60;
// Pauses measured in each run (at frames 100, 200, ...).
constexpr int pauses_per_run = 4;
// How long each pause waits before its key, for the CPU of the pause.
constexpr auto pause_wait = std::chrono::milliseconds(1000);

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch())
      .count();
}

std::int64_t cpu_ns() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ns = [](const timeval& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(t.tv_usec) * 1000;
  };
  return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// What the child reports, one record at a time.
struct Record {
  enum Kind : std::int32_t { PauseBegins, PauseEnds, Animation } kind;
  std::int64_t frame;
  std::int64_t time_ns;    // PauseEnds: when the key was seen; Animation: duration
  std::int64_t cpu_ns;     // PauseEnds: during the pause; Animation: during the span
  std::int64_t presented;  // Animation: pictures presented during the span
  std::int64_t pause_ns;   // PauseEnds: how long the pause lasted
};

void send(int fd, const Record& r) {
  if (write(fd, &r, sizeof r) != sizeof r) _exit(3);
}

// In the child: times the pauses and the animation between them.
class FeelObserver final : public vtx::RunObserver {
 public:
  explicit FeelObserver(int fd) : fd_(fd) {}
  void frame_begins(std::uint64_t frame) override {
    if (frame % 100 == 0) {
      pause_time_ = now_ns();
      pause_cpu_ = cpu_ns();
      send(fd_, {Record::PauseBegins, static_cast<std::int64_t>(frame), pause_time_, 0, 0, 0});
    }
  }
  void frame_drawn(std::uint64_t frame) override {
    const std::uint64_t in_cycle = frame % 100;
    if (in_cycle == 0 && frame > 0) {
      // The key that ends the pause begins the schedule again; the frame
      // then draws and waits one frame time at its own key poll before it
      // counts as drawn. The key was seen that frame time earlier.
      const std::int64_t t = now_ns() - frame_ns;
      send(fd_, {Record::PauseEnds, static_cast<std::int64_t>(frame), t, cpu_ns() - pause_cpu_, 0,
                 t - pause_time_});
    } else if (in_cycle == 20) {
      span_time_ = now_ns();
      span_cpu_ = cpu_ns();
      span_presented_ = presented_.load();
    } else if (in_cycle == 80 && span_time_ != 0) {
      send(fd_, {Record::Animation, static_cast<std::int64_t>(frame), now_ns() - span_time_,
                 cpu_ns() - span_cpu_, presented_.load() - span_presented_, 0});
    }
  }
  void frame_presented() override { presented_.fetch_add(1); }

 private:
  int fd_;
  std::atomic<std::int64_t> presented_{0};
  std::int64_t pause_time_ = 0;
  std::int64_t pause_cpu_ = 0;
  std::int64_t span_time_ = 0;
  std::int64_t span_cpu_ = 0;
  std::int64_t span_presented_ = 0;
};

enum class Host { Window, Terminal };

struct Config {
  std::string name;
  Host host;
  const char* render_driver;  // SDL_RENDER_DRIVER, or null for the default
  int columns;
  int rows;
  bool two_cores;
};

struct Samples {
  std::vector<double> rate;         // presented pictures a second
  std::vector<double> cpu_ms;       // CPU per presented picture
  std::vector<double> pause_cores;  // CPU at the pause, in cores
  std::vector<double> latency_ms;   // key to program
};

[[noreturn]] void run_child(const Config& c, int fd) {
  if (c.two_cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    CPU_SET(1, &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (c.render_driver) setenv("SDL_RENDER_DRIVER", c.render_driver, 1);
  FeelObserver observer(fd);
  vtx::HostSettings settings;
  settings.terminal_graphics = vtx::TerminalGraphics::Symbols;
  const std::optional<int> status =
      c.host == Host::Window ? vtx::run_in_window(vtx::vortenix_profile(), settings, &observer)
                             : vtx::run_on_terminal(vtx::vortenix_profile(), settings, &observer);
  _exit(status ? 0 : 4);
}

// Key presses on the X display through the X test extension.
class XKeys {
 public:
  XKeys()
      : x11_(dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL)),
        xtst_(dlopen("libXtst.so.6", RTLD_NOW)) {
    if (!x11_ || !xtst_) return;
    open_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
    keycode_ =
        reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
    flush_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XFlush"));
    fake_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(
        dlsym(xtst_, "XTestFakeKeyEvent"));
    if (open_ && keycode_ && flush_ && fake_) display_ = open_(nullptr);
  }
  bool usable() const { return display_ != nullptr; }
  // Presses and releases the key of keysym; returns when it is sent.
  void press(unsigned long keysym) {
    const unsigned code = keycode_(display_, keysym);
    fake_(display_, code, 1, 0);
    fake_(display_, code, 0, 0);
    flush_(display_);
  }

 private:
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  unsigned char (*keycode_)(void*, unsigned long) = nullptr;
  int (*flush_)(void*) = nullptr;
  int (*fake_)(void*, unsigned, int, unsigned long) = nullptr;
  void* display_ = nullptr;
};

constexpr unsigned long keysym_return = 0xFF0D;
constexpr unsigned long keysym_space = 0x20;

bool read_record(int fd, Record& r, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  return read(fd, &r, sizeof r) == sizeof r;
}

// One run of a configuration; adds its figures to samples.
bool run_once(const Config& c, XKeys& x, Samples& samples) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  int master = -1;
  pid_t child = -1;
  if (c.host == Host::Terminal) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(c.columns);
    size.ws_row = static_cast<unsigned short>(c.rows);
    child = forkpty(&master, nullptr, nullptr, &size);
  } else {
    child = fork();
  }
  if (child < 0) return false;
  if (child == 0) {
    close(pipe_fds[0]);
    run_child(c, pipe_fds[1]);
  }
  close(pipe_fds[1]);
  // The terminal's output is read away all the time, and its status
  // requests answered ("ESC [ 0 n": drawn), as a fast terminal does.
  std::atomic<bool> done{false};
  std::thread drain;
  if (master >= 0) {
    drain = std::thread([&] {
      const std::string_view request = "\x1b[5n";
      // The last bytes of the read before, so that a request cut across
      // two reads is seen.
      std::string bytes;
      char buffer[65536];
      while (!done.load()) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t at = bytes.find(request); at != std::string::npos;
             at = bytes.find(request, at + 1)) {
          if (write(master, "\x1b[0n", 4) != 4) break;
        }
        bytes.erase(0, bytes.size() - std::min(bytes.size(), request.size() - 1));
      }
    });
  }
  const auto press = [&](unsigned long keysym, char byte) {
    if (c.host == Host::Window) {
      x.press(keysym);
    } else if (write(master, &byte, 1) != 1) {
      std::perror("write");
    }
  };
  bool ok = true;
  if (c.host == Host::Window) {
    ok = std::system(
             "timeout 20 xdotool search --sync --name '^vortenix - ' mousemove --window %1 "
             "100 100 windowfocus --sync %1 >/dev/null 2>&1") == 0;
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  if (ok) press(keysym_return, '\r');
  std::int64_t key_time = 0;
  int pauses = 0;
  while (ok && pauses < pauses_per_run) {
    Record r{};
    if (!read_record(pipe_fds[0], r, 10000)) {
      ok = false;
      break;
    }
    switch (r.kind) {
      case Record::PauseBegins:
        std::this_thread::sleep_for(pause_wait);
        key_time = now_ns();
        press(keysym_space, ' ');
        break;
      case Record::PauseEnds:
        samples.latency_ms.push_back(static_cast<double>(r.time_ns - key_time) / 1e6);
        samples.pause_cores.push_back(static_cast<double>(r.cpu_ns) /
                                      static_cast<double>(r.pause_ns));
        ++pauses;
        break;
      case Record::Animation:
        if (r.presented > 0) {
          samples.rate.push_back(static_cast<double>(r.presented) * 1e9 /
                                 static_cast<double>(r.time_ns));
          samples.cpu_ms.push_back(static_cast<double>(r.cpu_ns) / 1e6 /
                                   static_cast<double>(r.presented));
        }
        break;
    }
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  done.store(true);
  if (drain.joinable()) drain.join();
  if (master >= 0) close(master);
  close(pipe_fds[0]);
  return ok;
}

std::string figure(std::vector<double> v, int decimals) {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  const double median =
      v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  char text[96];
  std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f, %zu)", decimals, median, decimals, v.front(),
                decimals, v.back(), v.size());
  return text;
}

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string a;
  std::string b;
  std::string c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  bool window_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (std::strcmp(argv[i], "--window-only") == 0) window_only = true;
  }
  signal(SIGPIPE, SIG_IGN);
  const bool have_display = std::getenv("DISPLAY") != nullptr;
  std::vector<Config> configs;
  for (const bool two : {false, true}) {
    if (have_display) {
      configs.push_back(
          {"window, the renderer it chooses, 1280 x 960", Host::Window, nullptr, 0, 0, two});
      configs.push_back(
          {"window, SDL_RENDER_DRIVER=opengl, 1280 x 960", Host::Window, "opengl", 0, 0, two});
      configs.push_back(
          {"window, SDL_RENDER_DRIVER=software, 1280 x 960", Host::Window, "software", 0, 0, two});
    }
    if (window_only) continue;
    configs.push_back({"terminal 80 x 25", Host::Terminal, nullptr, 80, 25, two});
    configs.push_back({"terminal 240 x 67", Host::Terminal, nullptr, 240, 67, two});
  }
  XKeys x;
  const std::string load_before = load_average();
  std::vector<std::pair<Config, Samples>> results;
  for (const Config& c : configs) {
    if (c.host == Host::Window && !x.usable()) continue;
    std::fprintf(stderr, "%s, %s...\n", c.name.c_str(), c.two_cores ? "two cores" : "all cores");
    Samples samples;
    for (int r = 0; r < runs; ++r) run_once(c, x, samples);
    results.emplace_back(c, samples);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf(
      "\n## Presentation as a person feels it\n\n"
      "`vortenix` at 60 frames a second; %d runs a host, %d pauses a run. Median (lowest-highest, "
      "samples). CPU: all the program's threads (not the X server's). Machine: %u cores; load "
      "average %s before, %s after.\n\n"
      "| host | cores | presented/s | CPU ms per presented picture | CPU at the pause (cores) | "
      "key to program (ms) |\n|---|---|---|---|---|---|\n",
      runs, pauses_per_run, cores, load_before.c_str(), load_average().c_str());
  for (const auto& [c, s] : results) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", c.name.c_str(), c.two_cores ? "0,1" : "all",
                figure(s.rate, 1).c_str(), figure(s.cpu_ms, 2).c_str(),
                figure(s.pause_cores, 3).c_str(), figure(s.latency_ms, 1).c_str());
  }
  return 0;
}
