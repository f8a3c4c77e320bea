// Standard input of the process as PosixStreams reads it: in blocks, with
// its end, a failing read and a closed input told apart, and a stop signal
// seen between the bytes of a block and during a wait.
#include "platform/common/posix_streams.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "platform/common/stop_signals.hpp"

namespace vtx {
namespace {

// Puts a descriptor (or nothing, for -1) on standard input while a test
// runs; the old one comes back afterwards.
class InputOn {
 public:
  explicit InputOn(int fd) : saved_(::dup(STDIN_FILENO)) {
    if (fd >= 0) {
      ::dup2(fd, STDIN_FILENO);
      ::close(fd);
    } else {
      ::close(STDIN_FILENO);
    }
  }
  ~InputOn() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  InputOn(const InputOn&) = delete;
  InputOn& operator=(const InputOn&) = delete;

 private:
  int saved_;
};

// The reading end of a pipe that a thread fills with bytes, then closes.
struct FilledPipe {
  explicit FilledPipe(std::string bytes) {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read_end = fds[0];
    writer = std::thread([fd = fds[1], bytes = std::move(bytes)] {
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  }
  ~FilledPipe() { writer.join(); }
  FilledPipe(const FilledPipe&) = delete;
  FilledPipe& operator=(const FilledPipe&) = delete;
  int read_end = -1;
  std::thread writer;
};

std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(PosixStreams, ReadsEveryByteOfManyBlocksThenTheEnd) {
  const std::string bytes = pattern_bytes(PosixStreams::input_block_bytes * 3 + 123);
  for (const StopSignalCheck check : {StopSignalCheck::Off, StopSignalCheck::WhileReading}) {
    FilledPipe pipe(bytes);
    const InputOn input(pipe.read_end);
    PosixStreams streams(check);
    EXPECT_FALSE(streams.input_is_console());
    std::string read;
    for (int byte = 0; (byte = streams.read_input_byte()) >= 0;) read += static_cast<char>(byte);
    EXPECT_EQ(read.size(), bytes.size());
    EXPECT_TRUE(read == bytes);
    EXPECT_EQ(streams.read_input_byte(), StandardStreams::input_ended);
  }
}

TEST(PosixStreams, AFailingReadIsNotTheEnd) {
  const InputOn input(::open("/", O_RDONLY | O_CLOEXEC));
  PosixStreams streams(StopSignalCheck::WhileReading);
  EXPECT_EQ(streams.read_input_byte(), StandardStreams::input_failed);
  EXPECT_EQ(streams.input_error_number(), EISDIR);
}

TEST(PosixStreams, AClosedInputIsAnEndedOne) {
  const InputOn input(-1);
  PosixStreams streams(StopSignalCheck::WhileReading);
  EXPECT_EQ(streams.read_input_byte(), StandardStreams::input_ended);
}

TEST(PosixStreams, ANonBlockingInputIsWaitedFor) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
  const int write_end = fds[1];
  const InputOn input(fds[0]);
  PosixStreams streams(StopSignalCheck::Off);
  std::thread late([write_end] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(write_end, "k", 1), 1);
    ::close(write_end);
  });
  EXPECT_EQ(streams.read_input_byte(), 'k');
  EXPECT_EQ(streams.read_input_byte(), StandardStreams::input_ended);
  late.join();
}

// A stop signal is process-wide and stays recorded, so these run in a child
// process; its exit status tells what it saw.
int in_child(void (*work)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(PosixStreams, AStopSignalEndsTheReadingBetweenTheBytesOfABlock) {
  const int status = in_child([] {
    install_stop_signals();
    int fds[2];
    if (::pipe(fds) != 0 || ::write(fds[1], "abcdef", 6) != 6) ::_exit(1);
    const InputOn input(fds[0]);
    PosixStreams streams(StopSignalCheck::WhileReading);
    if (streams.read_input_byte() != 'a') ::_exit(2);
    std::raise(SIGTERM);
    // The block holds "bcdef", yet the stop comes first.
    if (streams.read_input_byte() != StandardStreams::input_stopped) ::_exit(3);
  });
  EXPECT_EQ(status, 0);
}

TEST(PosixStreams, AStopSignalEndsAWaitForInput) {
  const int status = in_child([] {
    install_stop_signals();
    int fds[2];
    if (::pipe(fds) != 0) ::_exit(1);  // stays open and empty
    const InputOn input(fds[0]);
    PosixStreams streams(StopSignalCheck::WhileReading);
    std::thread stopper([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ::kill(::getpid(), SIGHUP);
    });
    const int byte = streams.read_input_byte();
    stopper.join();
    if (byte != StandardStreams::input_stopped) ::_exit(2);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace vtx
