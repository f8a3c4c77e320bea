// Reading a redirected standard input: vortenix-auto, with nothing shown,
// answers its start prompt with one 20 MB line fed through a pipe and ends
// at the end of the input. The figure is the whole run, best of three.
#include "redirected_input.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/variant_profile.hpp"
#include "platform/launch/headless_session.hpp"

namespace vortenix_bench {

namespace {

constexpr std::size_t line_bytes = std::size_t{20} * 1000 * 1000;

// Seconds from the start of the child to its end, or a negative value.
double seconds_for_line(const std::string& input) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);  // else the input would never end
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    const int status =
        vtx::run_without_display(vtx::vortenix_auto_profile(), vtx::HostSettings{}, "");
    ::_exit(status);
  }
  ::close(fds[0]);
  std::size_t done = 0;
  while (done < input.size()) {
    const ssize_t n = ::write(fds[1], input.data() + done, input.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && done == input.size() ? seconds : -1;
}

}  // namespace

std::vector<Figure> redirected_input_figures() {
  const std::string input = std::string(line_bytes, 'a') + "\r\n";
  double best = 1e30;
  for (int repeat = 0; repeat < 3; ++repeat) {
    const double seconds = seconds_for_line(input);
    if (seconds < 0) return {{"redirected input, 20 MB line, vortenix-auto", -1, "s (failed)"}};
    best = std::min(best, seconds);
  }
  return {{"redirected input, 20 MB line, vortenix-auto", best, "s"}};
}

}  // namespace vortenix_bench
