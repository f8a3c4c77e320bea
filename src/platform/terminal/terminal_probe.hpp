// Asks the terminal at start-up what it can show: sixel images (device
// attributes), the kitty graphics protocol, and the size of a cell in
// pixels. The queries end with a device attributes request, which every
// terminal answers, so the wait ends as soon as that answer arrives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vtx {

// What the terminal said about itself. Sizes are 0 where it did not say.
struct TerminalReport {
  bool answered = false;  // the closing device attributes answer arrived
  bool sixel = false;     // device attributes list 4
  bool kitty = false;     // the kitty graphics query was answered "OK"
  int cell_width_px = 0;  // from "ESC [ 16 t"
  int cell_height_px = 0;
  int area_width_px = 0;  // the text area, from "ESC [ 14 t"
  int area_height_px = 0;
  bool synchronized = false;  // synchronized output (mode 2026) is known
  // Inside tmux: the terminal outside answered through tmux's passthrough
  // (a second device attributes answer came after tmux's own).
  bool passthrough = false;
  friend bool operator==(const TerminalReport&, const TerminalReport&) = default;
};

// The queries, in the order the answers come back.
inline constexpr std::string_view terminal_queries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics
    "\x1b[16t"                                    // cell size in pixels
    "\x1b[14t"                                    // text area in pixels
    "\x1b[?2026$p"                                // synchronized output
    "\x1b[c";                                     // device attributes

// Inside tmux, which takes a kitty query for the pane's title and passes
// none of these on by itself: the queries for the terminal outside, each
// wrapped for tmux's passthrough (answered only where tmux allows it),
// then tmux's own device attributes (tmux_own_query). tmux answers at
// once, the terminal outside a moment later.
inline constexpr std::string_view tmux_outside_queries =
    "\x1bPtmux;\x1b\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\x1b\\\x1b\\"
    "\x1bPtmux;\x1b\x1b[16t\x1b\\"
    "\x1bPtmux;\x1b\x1b[14t\x1b\\"
    "\x1bPtmux;\x1b\x1b[c\x1b\\";
inline constexpr std::string_view tmux_own_query = "\x1b[c";
// How long the terminal outside tmux is waited for after tmux answered.
inline constexpr int passthrough_wait_ms = 150;
// A tmux client that has just started asks the terminal outside for its
// device attributes and takes the first such answer for its own, even
// when it answers a query passed through from the pane: an answer from
// outside that is not there after passthrough_wait_ms is asked for again,
// this many times.
inline constexpr int passthrough_retries = 3;

// Reads the terminal's answers out of the bytes that arrive after the
// queries. Bytes that belong to no answer (keys typed meanwhile) are kept
// in order for the key parser. Pure, so that it tests without a terminal.
class TerminalAnswerReader {
 public:
  void push(std::string_view bytes);
  // The device attributes answer, the last one, has arrived (inside
  // tmux: tmux's and the terminal's outside).
  bool complete() const { return device_answers_ >= (inside_tmux_ ? 2 : 1); }
  // Answers are read as coming through tmux.
  void set_inside_tmux() { inside_tmux_ = true; }
  const TerminalReport& report() const { return report_; }
  // The bytes that were no answer; an answer cut off is kept here too once
  // finish() is called.
  const std::string& typed() const { return typed_; }
  // No more bytes will come: a started answer that never ended is handed
  // on as typed bytes.
  void finish();

 private:
  enum class MoreBytes : std::uint8_t {
    MayCome,      // an answer cut off may still be completed
    WillNotCome,  // an answer cut off was typed bytes after all
  };
  // Looks at pending_ from its start: an answer, typed bytes, or more needed.
  void scan(MoreBytes more);
  // Records what a complete escape sequence answers; false when it is no
  // answer (a key's sequence).
  bool take_answer(std::string_view answer);

  TerminalReport report_;
  bool inside_tmux_ = false;
  int device_answers_ = 0;
  std::string pending_;
  std::string typed_;
};

// The pixel size of a cell, from the answers or, failing them, from the
// pixel size that the terminal gave the kernel. 0 x 0 when neither knows.
struct CellPixels {
  int width_px = 0;
  int height_px = 0;
  bool known() const { return width_px > 0 && height_px > 0; }
  friend bool operator==(const CellPixels&, const CellPixels&) = default;
};
CellPixels cell_pixels(const TerminalReport& report, int columns, int rows, int window_width_px,
                       int window_height_px);

// Sends the queries to the terminal on fd (in raw mode), inside_tmux the
// wrapped ones and tmux's own, and reads the answers for at most
// timeout_ms (inside tmux: then asks outside again while tmux alone
// answered). Appends the bytes typed meanwhile to typed.
TerminalReport probe_terminal(int fd, int timeout_ms, std::string& typed, bool inside_tmux = false);

}  // namespace vtx
