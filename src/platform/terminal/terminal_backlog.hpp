// Keeps the frames sent to a terminal within what it can take: each frame
// ends with a status request ("ESC [ 5 n"), and the next frame waits until
// the terminal's answer ("ESC [ 0 n") shows that it has drawn the last
// one. A terminal that does not answer in time is sent the next frame all
// the same.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace vtx {

class TerminalBacklog {
 public:
  using Steady = std::chrono::steady_clock;
  // How long a frame waits for the answer before it goes out anyway.
  static constexpr auto answer_wait = std::chrono::milliseconds(250);
  static constexpr std::string_view status_request = "\x1b[5n";

  // Appends the status request to a frame's bytes, sent at now.
  void end_frame(std::string& out, Steady::time_point now);
  // Counts the answers in bytes read from the terminal (they may be cut
  // across reads). The key parser drops these answers by itself.
  void scan(std::string_view bytes);
  // Whether the next frame may be sent at now.
  bool ready(Steady::time_point now) const;
  // Whether an answer is still to come.
  bool waiting() const { return outstanding_ > 0; }

 private:
  std::uint32_t outstanding_ = 0;  // requests not yet answered
  std::size_t matched_ = 0;        // bytes of an answer seen so far
  Steady::time_point sent_{};
};

}  // namespace vtx
