// The terminal's main loop on the process's main thread: it reads the
// terminal's bytes (keys into the key buffer, or only Ctrl+C when the keys
// come from a redirected standard input; Ctrl+F11 and Ctrl+F12 halve and
// double the frame speed, Ctrl+F10 sets the speed of the start again, and
// none of them reaches the program), follows the terminal's size, and
// at up to 30 frames a second, and no faster than the terminal takes them,
// asks the program's thread for the picture and draws it when it changed. The terminal and the
// drawing are interfaces, so that the loop runs in a test without a terminal and any way of drawing
// the picture plugs in.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_observer.hpp"
#include "gfx/graphics_screen.hpp"
#include "platform/common/key_buffer.hpp"
#include "platform/common/loop_keys.hpp"
#include "platform/common/picture_handover.hpp"
#include "platform/common/speed_control.hpp"
#include "platform/terminal/key_parser.hpp"
#include "platform/terminal/terminal_backlog.hpp"
#include "runtime/changed_rows.hpp"

namespace vtx {

// The terminal as the loop uses it.
class TerminalPort {
 public:
  virtual ~TerminalPort() = default;
  // Where the terminal's bytes come from (polled, then read).
  virtual int input_fd() const = 0;
  // The size in cells.
  virtual void size(int& columns, int& rows) const = 0;
  virtual void write_all(std::string_view bytes) = 0;
  // Since the last call: the terminal changed its size; the screen was
  // disturbed and must be drawn whole.
  virtual bool take_resized() = 0;
  virtual bool take_redraw() = 0;
  // Puts the terminal back as it was (before the process ends at once).
  virtual void restore() = 0;
};

// Draws the picture on the terminal.
class TerminalRenderer {
 public:
  virtual ~TerminalRenderer() = default;
  // A new terminal size; the next frame is drawn whole.
  virtual void resize(int columns, int rows) = 0;
  // The next frame is drawn whole.
  virtual void invalidate() = 0;
  // The picture has stayed the same for a while: whether it is to be sent
  // again at the next render (where something else may have drawn over
  // it, as tmux over an image passed through it).
  virtual bool refresh_still() { return false; }
  // Appends to out what brings the terminal from the last frame to
  // picture, whose rows outside changed are as they were at the last call.
  virtual void render(const Picture& picture, const ChangedRows& changed, std::string& out) = 0;
};

// The bell rings on the loop's thread, between frames, so that its byte
// never lands inside an escape sequence.
class TerminalBell final : public Bell {
 public:
  void ring() override { pending_.fetch_add(1, std::memory_order_relaxed); }
  bool take() { return pending_.exchange(0, std::memory_order_relaxed) != 0; }

 private:
  std::atomic<int> pending_{0};
};

// Where the program's keys come from.
enum class KeysFrom : std::uint8_t {
  Terminal,         // the terminal's key presses
  RedirectedInput,  // standard input; the terminal's bytes only for Ctrl+C
};

class TerminalLoop {
 public:
  using Steady = std::chrono::steady_clock;

  static constexpr auto frame_interval = std::chrono::milliseconds(33);
  // A picture that stayed the same this many frames (a prompt waiting for
  // a key) is looked at only every idle_interval, or at once when the
  // terminal sends bytes: the loop then sleeps in its wait for input.
  static constexpr int idle_after_frames = 15;
  static constexpr auto idle_interval = std::chrono::milliseconds(250);
  // How often a picture that stays the same is offered to the renderer to
  // be sent again (refresh_still).
  static constexpr auto still_refresh_interval = std::chrono::milliseconds(1000);
  // How long the program may take for its orderly end after a stop request
  // before the process ends without it.
  static constexpr auto stop_grace = std::chrono::milliseconds(1500);

  TerminalLoop(TerminalPort& port, TerminalRenderer& renderer, PictureHandover& handover,
               KeyBuffer& keys, TerminalBell& bell, SpeedControl& speed, KeysFrom keys_from);

  // Bytes the terminal sent before the loop began (keys typed while the
  // terminal was asked what it can show): read as if they came now.
  void push_early_bytes(std::string_view bytes);

  // One turn: waits for the terminal's bytes until the next frame is due,
  // passes on the keys and stop requests, and draws the frame when due.
  void turn();
  // Turns until finished becomes true, then reads the terminal's answers
  // still to come. Ends the process (after putting the terminal back) when
  // the program does not end within stop_grace of a stop request.
  void run(const std::atomic<bool>& finished);

  std::uint64_t drawn_frames() const { return drawn_; }
  // Told of every frame drawn (benchmarks).
  void set_observer(RunObserver* observer) { observer_ = observer; }

 private:
  void request_stop(int exit_status);
  void read_input(Steady::time_point now);
  void take_bytes(std::string_view input, std::int64_t now_ms);
  void pass_on_keys();
  void draw_frame(Steady::time_point now);
  // After the end: reads the answers still to come.
  void settle();

  TerminalPort& port_;
  TerminalRenderer& renderer_;
  PictureHandover& handover_;
  KeyBuffer& keys_;
  TerminalBell& bell_;
  LoopKeys loop_keys_;
  KeysFrom keys_from_;
  KeyParser parser_;
  TerminalBacklog backlog_;  // a frame waits until the terminal took the last one
  std::vector<KeyEvent> parsed_;
  std::string out_;
  std::unique_ptr<Picture> picture_ = std::make_unique<Picture>();
  ChangedRows changed_;  // rows changed since the last frame drawn
  bool have_picture_ = false;
  bool render_again_ = false;
  bool terminal_readable_ = true;
  int stop_status_ = -1;
  const Steady::time_point start_ = Steady::now();
  Steady::time_point stop_time_{};
  Steady::time_point next_frame_ = start_;
  std::uint64_t drawn_ = 0;
  Steady::time_point last_render_{};  // when the picture was last rendered
  int unchanged_frames_ = 0;          // frames in a row that brought no new picture
  RunObserver* observer_ = nullptr;
};

}  // namespace vtx
