// The terminal's backlog of frames.
#include "platform/terminal/terminal_backlog.hpp"

namespace vtx {

namespace {

constexpr std::string_view status_answer = "\x1b[0n";

}  // namespace

void TerminalBacklog::end_frame(std::string& out, Steady::time_point now) {
  out += status_request;
  ++outstanding_;
  sent_ = now;
}

void TerminalBacklog::scan(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == status_answer[matched_]) {
      if (++matched_ == status_answer.size()) {
        matched_ = 0;
        // An answer beyond the requests sent is ignored, as the unsigned count would wrap below
        // zero.
        if (outstanding_ > 0) --outstanding_;
      }
    } else {
      // The byte that breaks a match may itself start an answer: ESC [ ESC [ 0 n still counts as
      // one.
      matched_ = c == status_answer[0] ? 1 : 0;
    }
  }
}

bool TerminalBacklog::ready(Steady::time_point now) const {
  // With two requests out, one answer is not enough; the wait runs from the latest request.
  return outstanding_ == 0 || now - sent_ >= answer_wait;
}

}  // namespace vtx
