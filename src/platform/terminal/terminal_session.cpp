// The terminal session: the program's main flow runs on a thread of its
// own; the process's main thread reads the terminal's keys, hands them to
// the program through the key buffer and draws the picture at up to 30
// frames a second, only when it changed.
#include "platform/terminal/terminal_session.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "app/main_flow.hpp"
#include "console/font.hpp"
#include "platform/common/handover_display.hpp"
#include "platform/common/key_buffer.hpp"
#include "platform/common/picture_handover.hpp"
#include "platform/common/posix_streams.hpp"
#include "platform/common/stop_signals.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/terminal/colour_choice.hpp"
#include "platform/terminal/graphics_choice.hpp"
#include "platform/terminal/key_parser.hpp"
#include "platform/terminal/picture_output.hpp"
#include "platform/terminal/terminal_backlog.hpp"
#include "platform/terminal/terminal_device.hpp"
#include "platform/terminal/terminal_probe.hpp"

namespace vtx {

namespace {

using Steady = std::chrono::steady_clock;

constexpr auto frame_interval = std::chrono::milliseconds(33);
// A terminal answers the start-up queries within milliseconds; one that
// does not answer at all is given this long.
constexpr int probe_timeout_ms = 400;
// How long the program may take for its orderly end after a stop request
// before the process ends without it.
constexpr auto stop_grace = std::chrono::milliseconds(1500);

std::int64_t milliseconds_since(Steady::time_point start, Steady::time_point now) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
}

// The bell rings on the presenter's thread, between frames, so that its
// byte never lands inside an escape sequence.
class TerminalBell final : public Bell {
 public:
  void ring() override { pending_.fetch_add(1, std::memory_order_relaxed); }
  bool take() { return pending_.exchange(0, std::memory_order_relaxed) != 0; }

 private:
  std::atomic<int> pending_{0};
};

// The clock and the standard streams hand the picture over too: with a
// redirected standard input the program never asks the key buffer.
class HandingClock final : public Clock {
 public:
  HandingClock(Clock& clock, PictureHandover& handover) : clock_(clock), handover_(handover) {}
  TimeOfDay time_of_day() override {
    handover_.service();
    return clock_.time_of_day();
  }

 private:
  Clock& clock_;
  PictureHandover& handover_;
};

class HandingStreams final : public StandardStreams {
 public:
  HandingStreams(StandardStreams& streams, PictureHandover& handover)
      : streams_(streams), handover_(handover) {}
  bool input_is_console() const override { return streams_.input_is_console(); }
  bool output_is_console() const override { return streams_.output_is_console(); }
  int read_input_byte() override {
    handover_.service();
    return streams_.read_input_byte();
  }
  ErrorCode write_output(std::string_view bytes) override { return streams_.write_output(bytes); }
  void write_error(std::string_view bytes) override { streams_.write_error(bytes); }

 private:
  StandardStreams& streams_;
  PictureHandover& handover_;
};

// The cell size in pixels, from the answers or the window's pixel size.
CellPixels cell_pixels_from(const TerminalDevice& device, const TerminalReport& report) {
  int columns = 80;
  int rows = 25;
  device.size(columns, rows);
  winsize ws{};
  if (::ioctl(device.fd(), TIOCGWINSZ, &ws) != 0) ws = winsize{};
  return cell_pixels(report, columns, rows, ws.ws_xpixel, ws.ws_ypixel);
}

}  // namespace

std::optional<int> run_on_terminal(const VariantProfile& profile, const HostSettings& settings,
                                   RunObserver* observer) {
  std::optional<TerminalDevice> device = TerminalDevice::open();
  if (!device) return std::nullopt;
  install_stop_signals();

  PosixStreams posix_streams;
  SystemClock system_clock;
  PictureHandover handover;
  KeyBuffer keys(&handover);
  HandoverDisplay display(handover);
  TerminalBell bell;
  HandingClock clock(system_clock, handover);
  HandingStreams streams(posix_streams, handover);
  const Platform platform{display, keys, clock, streams, bell};
  // With a redirected standard input the keys come from it, through the
  // program; the terminal's own keys are then read only for Ctrl+C.
  const bool keys_from_terminal = posix_streams.input_is_console();

  // Ask the terminal what it can show, unless symbols were asked for. Keys
  // typed meanwhile go to the program.
  std::string typed;
  TerminalReport report;
  if (settings.terminal_graphics != TerminalGraphics::Symbols) {
    report = probe_terminal(device->fd(), probe_timeout_ms, typed);
  }
  int columns = 80;
  int rows = 25;
  device->size(columns, rows);
  PictureOutput renderer(
      choose_terminal_picture(settings.terminal_graphics, report,
                              cell_pixels_from(*device, report)),
      choose_colour_mode(settings.terminal_colours, std::getenv("COLORTERM"), std::getenv("TERM")),
      report, device->fd());
  renderer.resize(columns, rows);
  TerminalBacklog backlog;

  std::atomic<bool> finished{false};
  int status = 0;
  std::thread program([&] {
    status = run_program(profile, platform, observer);
    finished.store(true, std::memory_order_release);
  });

  KeyParser parser;
  std::vector<KeyEvent> parsed;
  parsed.reserve(64);
  if (keys_from_terminal && !typed.empty()) {
    parser.push(typed, 0, parsed);
    for (const KeyEvent& key : parsed) keys.push(key);
  }
  std::string out;
  out.reserve(1 << 20);
  auto picture = std::make_unique<Picture>();
  bool have_picture = false;
  bool render_again = false;
  bool terminal_readable = true;
  int stop_status = -1;
  const Steady::time_point start = Steady::now();
  Steady::time_point stop_time{};
  Steady::time_point next_frame = start;

  const auto request_stop = [&](int exit_status) {
    if (stop_status >= 0) return;
    stop_status = exit_status;
    stop_time = Steady::now();
    keys.request_stop(exit_status);
  };

  while (!finished.load(std::memory_order_acquire)) {
    if (const int s = pending_stop_signal()) request_stop(128 + s);
    Steady::time_point now = Steady::now();
    if (stop_status >= 0 && now - stop_time > stop_grace) {
      // The program is stuck where it cannot see the request (a blocking
      // read of a redirected input): end without its orderly end.
      device->restore();
      std::_Exit(stop_status);
    }
    if (TerminalDevice::take_resized()) {
      device->size(columns, rows);
      renderer.resize(columns, rows);
      render_again = true;
    }
    if (TerminalDevice::take_redraw()) {
      renderer.invalidate();
      render_again = true;
    }

    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_frame - now).count();
    if (const auto deadline = parser.deadline()) {
      wait = std::min<std::int64_t>(wait, *deadline - milliseconds_since(start, now));
    }
    pollfd poll_entry{device->fd(), POLLIN, 0};
    const int ready = ::poll(&poll_entry, terminal_readable ? 1 : 0,
                             static_cast<int>(std::clamp<std::int64_t>(wait, 0, 33)));
    now = Steady::now();
    const std::int64_t now_ms = milliseconds_since(start, now);
    parsed.clear();
    if (ready > 0 && (poll_entry.revents & (POLLIN | POLLHUP | POLLERR))) {
      char bytes[256];
      const ssize_t n = ::read(device->fd(), bytes, sizeof bytes);
      if (n > 0) {
        const std::string_view input(bytes, static_cast<std::size_t>(n));
        backlog.scan(input);
        if (keys_from_terminal) {
          parser.push(input, now_ms, parsed);
        } else if (input.find('\x03') != std::string_view::npos) {
          request_stop(128 + SIGINT);
        }
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        terminal_readable = false;  // the terminal went away
        request_stop(128 + SIGHUP);
      }
    }
    parser.expire(now_ms, parsed);
    for (const KeyEvent& key : parsed) {
      if (!keys.push(key)) bell.ring();  // a full buffer beeps
    }

    if (now >= next_frame && backlog.ready(now)) {
      next_frame = now + frame_interval;
      if (handover.take(*picture)) {
        have_picture = true;
        render_again = true;
      }
      handover.request();
      out.clear();
      if (have_picture && render_again) renderer.render(*picture, out);
      render_again = false;
      if (!out.empty()) backlog.end_frame(out, now);
      if (bell.take()) out += '\a';
      if (!out.empty()) device->write_all(out);
    }
  }
  program.join();
  device->restore();

  if (!display.report().empty() && ::isatty(STDERR_FILENO) == 1) {
    posix_streams.write_error(display.report());
    if (display.report().back() != '\n') posix_streams.write_error("\n");
  }
  return status;
}

}  // namespace vtx
