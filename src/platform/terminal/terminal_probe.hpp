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
// none of these on to the terminal outside: the device attributes alone.
inline constexpr std::string_view tmux_queries = "\x1b[c";

// Reads the terminal's answers out of the bytes that arrive after the
// queries. Bytes that belong to no answer (keys typed meanwhile) are kept
// in order for the key parser. Pure, so that it tests without a terminal.
class TerminalAnswerReader {
 public:
  void push(std::string_view bytes);
  // The device attributes answer, the last one, has arrived.
  bool complete() const { return report_.answered; }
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

// Sends queries to the terminal on fd (in raw mode) and reads the answers
// for at most timeout_ms. Appends the bytes typed meanwhile to typed.
TerminalReport probe_terminal(int fd, int timeout_ms, std::string& typed,
                              std::string_view queries = terminal_queries);

}  // namespace vtx
