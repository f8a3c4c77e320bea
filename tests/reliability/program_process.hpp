// Runs one of the built programs as a child process with nothing shown, its
// standard input and output set up as a test asks (bytes, closed, at its
// end, kept open; captured, a full device, a pipe nobody reads), within a
// time bound; the child is always reaped, and killed when it overruns.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vtx::test {

enum class InputSetup {
  Bytes,     // the given bytes, then the end of the input
  KeptOpen,  // the given bytes, then a pipe that stays open
  Closed,    // no standard input at all (as with <&-)
};

enum class OutputSetup {
  Captured,    // a pipe read by the test
  FullDevice,  // /dev/full: every write fails
  ClosedPipe,  // a pipe whose reading end is already closed
};

struct ProcessOutcome {
  bool exited = false;     // ended through exit (not killed by a signal)
  int exit_status = -1;    // when exited
  int term_signal = 0;     // when killed by a signal
  bool timed_out = false;  // killed by the test after the time bound
  std::string output;      // standard output, when captured
  double seconds = 0.0;
};

struct ProcessRequest {
  std::string program;  // vortenix, vortenix-auto or vortenix-fill
  InputSetup input = InputSetup::Bytes;
  std::string input_bytes;
  OutputSetup output = OutputSetup::Captured;
  std::chrono::milliseconds time_bound{20000};
  // Called once the child runs (for instance to send it a signal); gets the
  // child's process id.
  std::function<void(pid_t)> while_running;
};

inline void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the child is gone or closed its input
    done += static_cast<std::size_t>(n);
  }
}

inline ProcessOutcome run_program_process(const ProcessRequest& request) {
  // The test process must survive writing into the input of a child that
  // has ended; the child gets the default disposition back before exec.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string path = std::string(VORTENIX_BIN_DIR) + "/" + request.program;
  std::vector<std::string> env_strings = {"VORTENIX_DISPLAY=none", "PATH=/usr/bin:/bin"};
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);

  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  if (request.input != InputSetup::Closed && ::pipe2(in_pipe, O_CLOEXEC) != 0) return {};
  if (request.output != OutputSetup::FullDevice && ::pipe2(out_pipe, O_CLOEXEC) != 0) return {};
  if (request.output == OutputSetup::ClosedPipe) {
    ::close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  const int full_device =
      request.output == OutputSetup::FullDevice ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;

  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    ::signal(SIGPIPE, SIG_DFL);
    if (request.input == InputSetup::Closed) {
      ::close(STDIN_FILENO);
    } else {
      ::dup2(in_pipe[0], STDIN_FILENO);
    }
    ::dup2(request.output == OutputSetup::FullDevice ? full_device : out_pipe[1], STDOUT_FILENO);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execve(path.c_str(), argv, env.data());
    ::_exit(127);
  }
  if (full_device >= 0) ::close(full_device);
  if (in_pipe[0] >= 0) ::close(in_pipe[0]);
  if (out_pipe[1] >= 0) ::close(out_pipe[1]);

  ProcessOutcome outcome;
  std::thread feeder;
  if (request.input != InputSetup::Closed) {
    feeder = std::thread([&request, fd = in_pipe[1]] {
      write_all(fd, request.input_bytes);
      if (request.input == InputSetup::Bytes) ::close(fd);
    });
  }
  std::thread reader;
  if (out_pipe[0] >= 0) {
    reader = std::thread([&outcome, fd = out_pipe[0]] {
      char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        outcome.output.append(buffer, static_cast<std::size_t>(n));
      }
      ::close(fd);
    });
  }

  bool told = false;
  int wait_status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &wait_status, WNOHANG);
    if (done == pid) break;
    const auto elapsed = std::chrono::steady_clock::now() - started;
    if (!told && request.while_running && elapsed > std::chrono::milliseconds(300)) {
      told = true;
      request.while_running(pid);
    }
    if (elapsed > request.time_bound) {
      outcome.timed_out = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wait_status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  outcome.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (feeder.joinable()) feeder.join();
  if (request.input == InputSetup::KeptOpen) ::close(in_pipe[1]);
  if (reader.joinable()) reader.join();
  outcome.exited = WIFEXITED(wait_status);
  if (outcome.exited) outcome.exit_status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) outcome.term_signal = WTERMSIG(wait_status);
  return outcome;
}

}  // namespace vtx::test
