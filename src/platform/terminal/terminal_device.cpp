// The controlling terminal: raw mode, the alternate screen and the
// restoring on every way out. The signal handlers use only what is safe in
// them: write, tcsetattr, signal, raise and flags.
#include "platform/terminal/terminal_device.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string_view>

#include "platform/common/error_output.hpp"

namespace vtx {

namespace {

// Alternate screen, cursor keys and keypad in application mode, cursor hidden.
constexpr char enter_sequence[] = "\x1b[?1049h\x1b[?1h\x1b=\x1b[?25l\x1b[0m\x1b[2J";
// A frame cut off ended, colours reset, cursor shown, normal cursor keys
// and keypad, main screen.
constexpr char restore_sequence[] = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l";

volatile std::sig_atomic_t terminal_fd = -1;
volatile std::sig_atomic_t taken_over = 0;  // raw mode and alternate screen are on
volatile std::sig_atomic_t wanted = 0;      // they should be on while we run
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t redraw = 0;
termios saved_settings{};
termios raw_settings{};
std::terminate_handler previous_terminate = nullptr;

void restore_now() {
  if (!taken_over || terminal_fd < 0) return;
  taken_over = 0;
  const int saved_errno = errno;
  write_whole(terminal_fd, std::string_view(restore_sequence, sizeof restore_sequence - 1));
  ::tcsetattr(terminal_fd, TCSADRAIN, &saved_settings);
  errno = saved_errno;
}

void take_over_now() {
  if (taken_over || terminal_fd < 0 || !wanted) return;
  const int saved_errno = errno;
  ::tcsetattr(terminal_fd, TCSADRAIN, &raw_settings);
  write_whole(terminal_fd, std::string_view(enter_sequence, sizeof enter_sequence - 1));
  taken_over = 1;
  redraw = 1;
  errno = saved_errno;
}

extern "C" void on_fatal_signal(int signal_number) {
  restore_now();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

extern "C" void on_stop_signal(int) {
  restore_now();
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);  // stops here until SIGCONT
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER | SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
  take_over_now();
}

extern "C" void on_continue_signal(int) {
  take_over_now();
  redraw = 1;
}

extern "C" void on_resize_signal(int) {
  resized = 1;
}

extern "C" void restore_at_exit() {
  restore_now();
}

[[noreturn]] void restore_at_terminate() {
  restore_now();
  if (previous_terminate) previous_terminate();
  std::abort();
}

void install_handler(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

void install_handlers() {
  for (const int s : {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE}) {
    install_handler(s, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
  }
  install_handler(SIGTSTP, on_stop_signal, SA_NODEFER | SA_RESTART);
  install_handler(SIGCONT, on_continue_signal, SA_RESTART);
  install_handler(SIGWINCH, on_resize_signal, SA_RESTART);
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(restore_at_exit);
  }
  previous_terminate = std::set_terminate(restore_at_terminate);
}

void remove_handlers() {
  for (const int s : {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGTSTP, SIGCONT, SIGWINCH}) {
    std::signal(s, SIG_DFL);
  }
  std::set_terminate(previous_terminate);
}

}  // namespace

std::optional<TerminalDevice> TerminalDevice::open() {
  if (terminal_fd >= 0) return std::nullopt;
  const char* term = std::getenv("TERM");
  if (term && std::strcmp(term, "dumb") == 0) return std::nullopt;
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  if (fd <= STDERR_FILENO) {
    // A standard handle was closed (<&-): the terminal must not take its
    // place, or a closed standard input would read the terminal's keys as
    // if redirected from it instead of having ended.
    const int above = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    if (above < 0) return std::nullopt;
    fd = above;
  }
  termios settings{};
  if (!::isatty(fd) || ::tcgetattr(fd, &settings) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  saved_settings = settings;
  raw_settings = settings;
  raw_settings.c_iflag &=
      ~static_cast<tcflag_t>(ICRNL | IXON | BRKINT | INPCK | ISTRIP | INLCR | IGNCR);
  raw_settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw_settings.c_cflag |= CS8;
  raw_settings.c_cc[VMIN] = 1;
  raw_settings.c_cc[VTIME] = 0;
  terminal_fd = fd;
  wanted = 1;
  resized = 0;
  install_handlers();
  take_over_now();
  return TerminalDevice(fd);
}

TerminalDevice::TerminalDevice(TerminalDevice&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

TerminalDevice::~TerminalDevice() {
  if (fd_ < 0) return;
  restore();
  remove_handlers();
  terminal_fd = -1;
  ::close(fd_);
}

// A member, though the terminal's state lives where the signal handlers
// reach it: only the device's owner may give the terminal back.
void TerminalDevice::restore() {  // NOLINT(readability-convert-member-functions-to-static)
  wanted = 0;
  restore_now();
}

void TerminalDevice::size(int& columns, int& rows) const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns = ws.ws_col;
    rows = ws.ws_row;
  } else {
    columns = 80;
    rows = 25;
  }
}

void TerminalDevice::write_all(std::string_view bytes) const {
  write_whole(fd_, bytes);
}

bool TerminalDevice::take_resized() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool TerminalDevice::take_redraw() {
  if (!redraw) return false;
  redraw = 0;
  return true;
}

}  // namespace vtx
