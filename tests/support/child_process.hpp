// A child process for the end-to-end tests, in a process group of its own
// that is killed when the test ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vtx::test {

// The full path of a program on PATH, or empty.
inline std::optional<std::string> find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    std::string candidate = dir;
    candidate += '/';
    candidate += name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { kill_group(); }

  // Starts args[0] (a full path) with the environment env; standard output
  // and error go to the file output, standard input comes from the
  // descriptor input (or /dev/null). Open descriptors without close-on-exec
  // stay open in the child.
  bool start(const std::vector<std::string>& args, const std::vector<std::string>& env,
             const std::string& output = "/dev/null", int input = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
      posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int error =
        posix_spawn(&pid_, args[0].c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) pid_ = -1;
    return pid_ > 0;
  }

  // The wait status once the child has ended within the time, else empty.
  std::optional<int> wait_for(std::chrono::milliseconds limit) {
    if (status_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
  }

  bool running() { return pid_ > 0 && !wait_for(std::chrono::milliseconds(0)); }
  pid_t pid() const { return pid_; }
  void signal(int number) {
    if (pid_ > 0 && !status_) ::kill(pid_, number);
  }

  // Kills the child's process group unless the child has been reaped (then
  // its number may belong to another process already).
  void kill_group() {
    if (pid_ <= 0) return;
    if (!status_) {
      ::kill(-pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      status_ = status;
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Starts the X server xvfb_path (Xvfb) in child on a free display with one
// screen of the given size ("1344x1024x24"), its messages in log, given
// the arguments extra besides ("-extension", "MIT-SHM" leaves one out). The
// display's name (":N") once the server says it is ready, else empty. The
// server picks the number and sends it back through a pipe, so that tests
// running side by side never pick the same one.
inline std::optional<std::string> start_virtual_display(
    ChildProcess& child, const std::string& xvfb_path, const std::string& screen,
    const std::vector<std::string>& env, const std::string& log,
    const std::vector<std::string>& extra = {}) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  std::vector<std::string> args{xvfb_path,   "-displayfd", std::to_string(fds[1]),
                                "-screen",   "0",          screen,
                                "-nolisten", "tcp",        "-noreset"};
  args.insert(args.end(), extra.begin(), extra.end());
  const bool started = child.start(args, env, log);
  ::close(fds[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  pollfd p{fds[0], POLLIN, 0};
  while (started && std::chrono::steady_clock::now() < deadline &&
         number.find('\n') == std::string::npos) {
    if (::poll(&p, 1, 100) > 0) {
      char buffer[32];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) return std::nullopt;
  number.resize(number.find('\n'));
  std::string name(1, ':');
  name += number;
  return name;
}

}  // namespace vtx::test
