// Runs one of the built programs as a child process with nothing shown, its
// standard input and output set up as a test asks (bytes, closed, at its
// end, kept open, a folder, a connection that is reset; captured, a full
// device, a pipe nobody reads), within a time bound; the child is always
// reaped, and killed when it overruns.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
  Folder,    // opened on the root folder: every read fails
  Reset,     // the given bytes on a connection that is reset once the
             // child runs (when while_running would be called): reads fail
};

enum class OutputSetup {
  Captured,    // a pipe read by the test
  FullDevice,  // /dev/full: every write fails
  ClosedPipe,  // a pipe whose reading end is already closed
};

struct ProcessOutcome {
  bool exited = false;       // ended through exit (not killed by a signal)
  int exit_status = -1;      // when exited
  int term_signal = 0;       // when killed by a signal
  bool timed_out = false;    // killed by the test after the time bound
  std::string output;        // standard output, when captured
  std::string error_output;  // standard error, always captured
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
  // When not 0: this signal is sent early_signal_delay after the program
  // has put its handler for it in place (instead of while_running).
  int early_signal = 0;
  std::chrono::microseconds early_signal_delay{0};
};

// Waits until the process catches signal_number (its handler is in place,
// as /proc tells); false when it has not after the time bound.
inline bool wait_for_handler(pid_t pid, int signal_number, std::chrono::milliseconds bound) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  const auto until = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < until) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[4096];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    const std::string status(text);
    const auto at = status.find("SigCgt:");
    if (at != std::string::npos) {
      const unsigned long long caught = std::stoull(status.substr(at + 7), nullptr, 16);
      if (caught & (1ull << (signal_number - 1))) return true;
    }
  }
  return false;
}

// Both ends of a local TCP connection, or -1s.
struct Connection {
  int ours = -1;
  int theirs = -1;
};

inline Connection local_connection() {
  Connection c;
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return c;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::listen(listener, 1) == 0 &&
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    c.ours = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (c.ours >= 0 &&
        ::connect(c.ours, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      c.theirs = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
  }
  ::close(listener);
  return c;
}

// Closes a connection so that the other end gets a reset, not an end.
inline void reset_connection(int fd) {
  const linger abort_at_once{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort_at_once, sizeof abort_at_once);
  ::close(fd);
}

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
  env.reserve(env_strings.size() + 1);
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);

  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  const bool input_piped =
      request.input == InputSetup::Bytes || request.input == InputSetup::KeptOpen;
  if (input_piped && ::pipe2(in_pipe, O_CLOEXEC) != 0) return {};
  if (request.input == InputSetup::Folder) {
    in_pipe[0] = ::open("/", O_RDONLY | O_CLOEXEC);
  } else if (request.input == InputSetup::Reset) {
    const Connection c = local_connection();
    if (c.theirs < 0) return {};
    in_pipe[0] = c.theirs;
    write_all(c.ours, request.input_bytes);
    in_pipe[1] = c.ours;
  }
  int error_pipe[2] = {-1, -1};
  if (::pipe2(error_pipe, O_CLOEXEC) != 0) return {};
  // Closed by the exec: its end tells that the program has started (the
  // forked child may still have handlers of the test process before it).
  int exec_pipe[2] = {-1, -1};
  if (::pipe2(exec_pipe, O_CLOEXEC) != 0) return {};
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
    ::dup2(error_pipe[1], STDERR_FILENO);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execve(path.c_str(), argv, env.data());
    ::_exit(127);
  }
  if (full_device >= 0) ::close(full_device);
  if (in_pipe[0] >= 0) ::close(in_pipe[0]);
  if (out_pipe[1] >= 0) ::close(out_pipe[1]);
  ::close(error_pipe[1]);
  ::close(exec_pipe[1]);
  char ignored = 0;
  while (::read(exec_pipe[0], &ignored, 1) < 0 && errno == EINTR) {
  }
  ::close(exec_pipe[0]);
  if (request.early_signal != 0 &&
      wait_for_handler(pid, request.early_signal, std::chrono::milliseconds(5000))) {
    std::this_thread::sleep_for(request.early_signal_delay);
    ::kill(pid, request.early_signal);
  }

  ProcessOutcome outcome;
  std::thread feeder;
  if (input_piped) {
    feeder = std::thread([&request, fd = in_pipe[1]] {
      write_all(fd, request.input_bytes);
      if (request.input == InputSetup::Bytes) ::close(fd);
    });
  }
  const auto read_into = [](std::string& text, int fd) {
    return std::thread([&text, fd] {
      char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
      }
      ::close(fd);
    });
  };
  std::thread reader;
  if (out_pipe[0] >= 0) reader = read_into(outcome.output, out_pipe[0]);
  std::thread error_reader = read_into(outcome.error_output, error_pipe[0]);

  bool told = false;
  int wait_status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &wait_status, WNOHANG);
    if (done == pid) break;
    const auto elapsed = std::chrono::steady_clock::now() - started;
    if (!told && elapsed > std::chrono::milliseconds(300)) {
      told = true;
      if (request.input == InputSetup::Reset) reset_connection(in_pipe[1]);
      if (request.while_running && request.early_signal == 0) request.while_running(pid);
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
  if (request.input == InputSetup::Reset && !told) ::close(in_pipe[1]);
  if (reader.joinable()) reader.join();
  error_reader.join();
  outcome.exited = WIFEXITED(wait_status);
  if (outcome.exited) outcome.exit_status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) outcome.term_signal = WTERMSIG(wait_status);
  return outcome;
}

}  // namespace vtx::test
