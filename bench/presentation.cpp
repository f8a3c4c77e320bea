// Presentation figures: the frame rate of vortenix-auto while a real host
// presents the picture, divided by the headless rate of the same run. Each
// host runs in a child process: the terminal presenter on a pseudo-terminal
// whose output the parent reads away.
#include "presentation.hpp"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/variant_profile.hpp"
#include "frame_driver.hpp"
#include "platform/sdl/window_session.hpp"
#include "platform/terminal/terminal_session.hpp"
#include "runtime/program_end.hpp"

namespace vortenix_bench {

namespace {

constexpr std::uint64_t presented_frames = 300000;

// Times frames 1..presented_frames and ends the run.
class FrameTimer final : public vtx::RunObserver {
 public:
  void frame_begins(std::uint64_t frame) override {
    if (frame == 1) start_ = std::chrono::steady_clock::now();
  }
  void frame_drawn(std::uint64_t frame) override {
    if (frame >= presented_frames) {
      seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
      vtx::end_program();
    }
  }
  double fps() const { return seconds_ > 0 ? presented_frames / seconds_ : 0.0; }

 private:
  std::chrono::steady_clock::time_point start_;
  double seconds_ = 0.0;
};

// The hosts' settings with the speed "max": the frames as fast as they go.
vtx::HostSettings unpaced() {
  vtx::HostSettings settings;
  settings.speed = vtx::FrameSpeed{0};
  return settings;
}

// Runs vortenix-auto on a pseudo-terminal; returns its frames per second, or
// a negative value when it could not run.
double terminal_fps() {
  int result_pipe[2];
  if (pipe(result_pipe) != 0) return -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return -1;
  if (child == 0) {
    close(result_pipe[0]);
    FrameTimer timer;
    const auto status = vtx::run_on_terminal(vtx::vortenix_auto_profile(), unpaced(), &timer);
    const double fps = status ? timer.fps() : -1.0;
    if (write(result_pipe[1], &fps, sizeof fps) != sizeof fps) _exit(1);
    _exit(0);
  }
  close(result_pipe[1]);
  // Answer the start prompt, then read the presented frames away.
  const char enter = '\r';
  bool answered = false;
  char buffer[65536];
  for (;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {result_pipe[0], POLLIN, 0}};
    if (poll(fds, 2, 100) < 0) break;
    if (fds[0].revents & POLLIN) {
      if (read(master, buffer, sizeof buffer) <= 0) break;
      if (!answered) answered = write(master, &enter, 1) == 1;
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      break;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) break;
  }
  double fps = -1.0;
  if (read(result_pipe[0], &fps, sizeof fps) != sizeof fps) fps = -1.0;
  close(result_pipe[0]);
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  return fps;
}

// Runs vortenix-auto in a window on the X display of DISPLAY (Xvfb when no
// real one is there); returns its frames per second, or a negative value.
double window_fps() {
  if (!std::getenv("DISPLAY")) return -1;
  int result_pipe[2];
  if (pipe(result_pipe) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(result_pipe[0]);
    FrameTimer timer;
    const auto status = vtx::run_in_window(vtx::vortenix_auto_profile(), unpaced(), &timer);
    const double fps = status ? timer.fps() : -1.0;
    if (write(result_pipe[1], &fps, sizeof fps) != sizeof fps) _exit(1);
    _exit(0);
  }
  close(result_pipe[1]);
  // There is no window manager under Xvfb: keys go to the window under the
  // pointer, so move it there before typing ENTER at the prompt.
  const int typed = std::system(
      "timeout 20 xdotool search --sync --name '^vortenix-auto - ' mousemove --window %1 100 100 "
      "windowfocus --sync %1 key Return >/dev/null 2>&1");
  double fps = -1.0;
  if (typed == 0) {
    pollfd fd{result_pipe[0], POLLIN, 0};
    if (poll(&fd, 1, 60000) > 0 && read(result_pipe[0], &fps, sizeof fps) != sizeof fps) {
      fps = -1.0;
    }
  }
  close(result_pipe[0]);
  if (fps < 0) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return fps;
}

// The best of three runs of fps(): the machine's noise would otherwise
// decide the ratio.
template <typename Measure>
double best_of_three(Measure measure) {
  double best = -1.0;
  for (int repeat = 0; repeat < 3; ++repeat) best = std::max(best, measure());
  return best;
}

double headless_fps() {
  return best_of_three([] {
    const vtx::FrameRun run =
        vtx::run_headless_frames(vtx::vortenix_auto_profile(), presented_frames);
    return static_cast<double>(run.frames) / run.seconds;
  });
}

}  // namespace

std::vector<Figure> presentation_figures() {
  std::vector<Figure> figures;
  std::fprintf(stderr, "window presenter...\n");
  const double window = best_of_three(window_fps);
  const double headless_for_window = headless_fps();
  if (window > 0) {
    figures.push_back({"frame vortenix-auto, window presenting", window, "frames/s"});
    figures.push_back(
        {"frame vortenix-auto, headless, same frames", headless_for_window, "frames/s"});
    figures.push_back({"window / headless, vortenix-auto", window / headless_for_window, "ratio"});
  } else {
    figures.push_back({"window presenter: could not run (no X display or xdotool)", 0.0, "-"});
  }
  std::fprintf(stderr, "terminal presenter...\n");
  const double terminal = best_of_three(terminal_fps);
  const double headless_for_terminal = headless_fps();
  if (terminal > 0) {
    figures.push_back({"frame vortenix-auto, terminal presenting", terminal, "frames/s"});
    figures.push_back(
        {"frame vortenix-auto, headless, same frames", headless_for_terminal, "frames/s"});
    figures.push_back(
        {"terminal / headless, vortenix-auto", terminal / headless_for_terminal, "ratio"});
  } else {
    figures.push_back({"terminal presenter: could not run", 0.0, "-"});
  }
  return figures;
}

}  // namespace vortenix_bench
