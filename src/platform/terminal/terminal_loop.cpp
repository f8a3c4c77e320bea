// The terminal's main loop.
#include "platform/terminal/terminal_loop.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace vtx {

namespace {

std::int64_t milliseconds_since(TerminalLoop::Steady::time_point start,
                                TerminalLoop::Steady::time_point now) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
}

// The speed keys, as the key parser reports them.
constexpr KeyEvent ctrl_f10{0, 0x67};
constexpr KeyEvent ctrl_f11{0, 0x89};
constexpr KeyEvent ctrl_f12{0, 0x8A};

}  // namespace

TerminalLoop::TerminalLoop(TerminalPort& port, TerminalRenderer& renderer,
                           PictureHandover& handover, KeyBuffer& keys, TerminalBell& bell,
                           SpeedControl& speed, KeysFrom keys_from)
    : port_(port),
      renderer_(renderer),
      handover_(handover),
      keys_(keys),
      bell_(bell),
      loop_keys_(keys, bell, speed),
      keys_from_(keys_from) {
  parsed_.reserve(64);
  out_.reserve(1 << 20);
  int columns = 80;
  int rows = 25;
  port_.size(columns, rows);
  renderer_.resize(columns, rows);
}

void TerminalLoop::request_stop(int exit_status) {
  if (stop_status_ >= 0) return;
  stop_status_ = exit_status;
  stop_time_ = Steady::now();
  keys_.request_stop(exit_status);
}

void TerminalLoop::read_input(Steady::time_point now) {
  // Rounded up: a wait rounded down to 0 would turn into a busy loop
  // until the frame is due.
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_frame_ - now).count();
  // A frame that is due but waits for the terminal's answer waits for the
  // terminal's bytes too.
  if (wait <= 0 && !backlog_.ready(now)) wait = 33;
  if (const auto deadline = parser_.deadline()) {
    wait = std::min<std::int64_t>(wait, *deadline - milliseconds_since(start_, now));
  }
  const auto longest = std::chrono::milliseconds(idle_interval).count();
  pollfd poll_entry{port_.input_fd(), POLLIN, 0};
  const int ready = ::poll(&poll_entry, terminal_readable_ ? 1 : 0,
                           static_cast<int>(std::clamp<std::int64_t>(wait, 0, longest)));
  now = Steady::now();
  const std::int64_t now_ms = milliseconds_since(start_, now);
  parsed_.clear();
  if (ready > 0 && (poll_entry.revents & (POLLIN | POLLHUP | POLLERR))) {
    char bytes[256];
    const ssize_t n = ::read(port_.input_fd(), bytes, sizeof bytes);
    if (n > 0) {
      take_bytes(std::string_view(bytes, static_cast<std::size_t>(n)), now_ms);
      // A key may change the picture: look at it at the usual pace again.
      if (unchanged_frames_ >= idle_after_frames)
        next_frame_ = std::min(next_frame_, now + frame_interval);
      unchanged_frames_ = 0;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      terminal_readable_ = false;  // the terminal went away
      request_stop(128 + SIGHUP);
    }
  }
  parser_.expire(now_ms, parsed_);
  pass_on_keys();
}

void TerminalLoop::push_early_bytes(std::string_view bytes) {
  parsed_.clear();
  take_bytes(bytes, milliseconds_since(start_, Steady::now()));
  pass_on_keys();
}

void TerminalLoop::take_bytes(std::string_view input, std::int64_t now_ms) {
  backlog_.scan(input);
  if (keys_from_ == KeysFrom::Terminal) {
    parser_.push(input, now_ms, parsed_);
  } else if (input.find('\x03') != std::string_view::npos) {
    request_stop(128 + SIGINT);
  }
}

void TerminalLoop::pass_on_keys() {
  for (const KeyEvent& key : parsed_) {
    if (key == ctrl_f10 || key == ctrl_f11 || key == ctrl_f12) {
      loop_keys_.step_speed(key == ctrl_f10   ? SpeedStep::Initial
                            : key == ctrl_f11 ? SpeedStep::Slower
                                              : SpeedStep::Faster);
      continue;
    }
    loop_keys_.push(key);
  }
}

void TerminalLoop::draw_frame(Steady::time_point now) {
  const ChangedRows taken = handover_.take(*picture_);
  if (!taken.empty()) {
    changed_.widen(taken);
    have_picture_ = true;
    render_again_ = true;
    unchanged_frames_ = 0;
  } else if (unchanged_frames_ < idle_after_frames) {
    ++unchanged_frames_;
  }
  handover_.request();
  out_.clear();
  if (have_picture_ && !render_again_ && unchanged_frames_ >= idle_after_frames &&
      now - last_render_ >= still_refresh_interval) {
    render_again_ = renderer_.refresh_still();
    if (!render_again_) last_render_ = now;  // asked again an interval later
  }
  if (have_picture_ && render_again_) {
    last_render_ = now;
    renderer_.render(*picture_, changed_, out_);
    changed_ = ChangedRows{};
    ++drawn_;
    if (observer_) observer_->frame_presented();
  }
  if (!out_.empty()) backlog_.end_frame(out_, now);
  render_again_ = false;
  if (bell_.take()) out_ += '\a';
  if (!out_.empty()) port_.write_all(out_);
}

void TerminalLoop::turn() {
  if (const int status = loop_keys_.pass_on_stop_signal()) request_stop(status);
  if (port_.take_resized()) {
    int columns = 80;
    int rows = 25;
    port_.size(columns, rows);
    renderer_.resize(columns, rows);
    render_again_ = true;
  }
  if (port_.take_redraw()) {
    renderer_.invalidate();
    render_again_ = true;
  }
  read_input(Steady::now());
  const Steady::time_point now = Steady::now();
  if (now >= next_frame_ && backlog_.ready(now)) {
    draw_frame(now);
    next_frame_ = now + (unchanged_frames_ >= idle_after_frames
                             ? std::chrono::duration_cast<Steady::duration>(idle_interval)
                             : std::chrono::duration_cast<Steady::duration>(frame_interval));
  }
}

void TerminalLoop::run(const std::atomic<bool>& finished) {
  while (!finished.load(std::memory_order_acquire)) {
    if (stop_status_ >= 0 && Steady::now() - stop_time_ > stop_grace) {
      // The program is stuck where it cannot see the request (a blocking
      // read of a redirected input): end without its orderly end.
      port_.restore();
      std::_Exit(stop_status_);
    }
    turn();
  }
  settle();
}

void TerminalLoop::settle() {
  // The answers to the last frames' status requests are read here, so
  // that none arrives after the end and shows on the terminal as text.
  const Steady::time_point end = Steady::now() + TerminalBacklog::answer_wait;
  while (backlog_.waiting() && terminal_readable_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Steady::now()).count();
    if (left <= 0) return;
    pollfd poll_entry{port_.input_fd(), POLLIN, 0};
    if (::poll(&poll_entry, 1, static_cast<int>(left)) <= 0) return;
    char bytes[256];
    const ssize_t n = ::read(port_.input_fd(), bytes, sizeof bytes);
    if (n <= 0) return;
    backlog_.scan(std::string_view(bytes, static_cast<std::size_t>(n)));
  }
}

}  // namespace vtx
