// A stop signal right after the terminal version has started: whenever it
// comes, the terminal is put back as it was (its settings and the main
// screen) and the program ends with 128 + the signal's number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "program_process.hpp"

namespace vtx {
namespace {

using namespace std::chrono_literals;

struct PtyOutcome {
  bool exited = false;
  int exit_status = -1;
  int term_signal = 0;
  std::string output;  // what the program wrote to the terminal
  termios settings_after{};
  termios settings_before{};
};

// Runs vortenix-auto on a new pseudo-terminal of 80 x 25 and sends it
// signal_number delay after its stop handlers are in place.
PtyOutcome run_with_early_signal(int signal_number, std::chrono::microseconds delay) {
  PtyOutcome outcome;
  const std::string path = std::string(VORTENIX_BIN_DIR) + "/vortenix-auto";
  int exec_pipe[2] = {-1, -1};
  if (::pipe2(exec_pipe, O_CLOEXEC) != 0) return outcome;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return outcome;
  // The settings as the terminal has them before the program starts (read
  // after the start, they could already be the program's own).
  ::tcgetattr(master, &outcome.settings_before);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(master);
    ::close(slave);
    return outcome;
  }
  if (pid == 0) {
    ::close(master);
    if (::login_tty(slave) != 0) ::_exit(126);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    char* const env[] = {const_cast<char*>("VORTENIX_DISPLAY=terminal"),
                         const_cast<char*>("TERM=xterm-256color"),
                         const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    ::execve(path.c_str(), argv, env);
    ::_exit(127);
  }
  ::close(slave);
  ::close(exec_pipe[1]);
  char ignored = 0;
  while (::read(exec_pipe[0], &ignored, 1) < 0 && errno == EINTR) {
  }
  ::close(exec_pipe[0]);

  std::thread reader([&outcome, master] {
    char buffer[65536];
    bool answered = false;
    for (;;) {
      pollfd entry{master, POLLIN, 0};
      if (::poll(&entry, 1, 10000) <= 0) break;
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // EIO: the program and its terminal are gone
      outcome.output.append(buffer, static_cast<std::size_t>(n));
      // Answers the device attributes query, as a plain terminal does, so
      // that the program need not wait for the answer.
      if (!answered && outcome.output.find("\x1b[c") != std::string::npos) {
        answered = true;
        constexpr char answer[] = "\x1b[?62;22c";
        [[maybe_unused]] const ssize_t written = ::write(master, answer, sizeof answer - 1);
      }
    }
  });
  if (test::wait_for_handler(pid, signal_number, 5000ms)) {
    std::this_thread::sleep_for(delay);
    ::kill(pid, signal_number);
  }
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  reader.join();
  ::tcgetattr(master, &outcome.settings_after);
  ::close(master);
  outcome.exited = WIFEXITED(status);
  if (outcome.exited) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.term_signal = WTERMSIG(status);
  return outcome;
}

TEST(EarlyStopOnTheTerminal, TheTerminalIsPutBackWhenTheSignalComes) {
  const int delays_us[] = {0, 300, 1000, 3000, 10000, 30000};
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const int delay_us : delays_us) {
      const PtyOutcome o =
          run_with_early_signal(signal_number, std::chrono::microseconds(delay_us));
      const std::string where =
          "signal " + std::to_string(signal_number) + " after " + std::to_string(delay_us) + " us";
      EXPECT_TRUE(o.exited && o.exit_status == 128 + signal_number)
          << where << ": exited=" << o.exited << " status=" << o.exit_status
          << " signal=" << o.term_signal;
      // The line settings as they were, and the main screen after the last
      // switch to the program's screen.
      EXPECT_EQ(o.settings_after.c_lflag, o.settings_before.c_lflag) << where;
      EXPECT_EQ(o.settings_after.c_iflag, o.settings_before.c_iflag) << where;
      EXPECT_EQ(o.settings_after.c_oflag, o.settings_before.c_oflag) << where;
      const auto entered = o.output.rfind("\x1b[?1049h");
      if (entered != std::string::npos) {
        EXPECT_NE(o.output.find("\x1b[?1049l", entered), std::string::npos) << where;
      }
    }
  }
}

}  // namespace
}  // namespace vtx
