// Fuzz target: the start prompt's line input and poll_key, on random key
// sequences from the keyboard and on random bytes of a redirected standard
// input. A run may end only as the programs allow: a line accepted, the
// break, the host's stop when the keys run out, "Input past end of file" at
// the end of a redirected input, and the orderly end from poll_key there.
// No line is longer than 255 bytes, and the text cursor never leaves the
// grid (columns 1..81, 81 being the pending wrap; rows 1..25).
#include <deque>
#include <optional>

#include "console/keyboard.hpp"
#include "console/line_editor.hpp"
#include "console/line_input.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace vtx;

void expect_cursor_on_grid(const Console& console) {
  fuzz::expect(console.cursor_row >= 1 && console.cursor_row <= 25);
  fuzz::expect(console.cursor_column >= 1 && console.cursor_column <= 81);
}

// Keys from the input, first in first out; checks the text cursor each time
// the editor looks at the buffer. Out of keys, it asks the program to stop.
class CheckingKeys final : public KeySource {
 public:
  explicit CheckingKeys(const Console& console) : console_(console) {}

  void push(KeyEvent key) { keys_.push_back(key); }

  KeyState key_state() override {
    expect_cursor_on_grid(console_);
    return keys_.empty() ? KeyState::Empty : KeyState::Waiting;
  }
  std::optional<KeyEvent> wait_key() override {
    expect_cursor_on_grid(console_);
    if (keys_.empty()) return std::nullopt;
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void flush() override { keys_.clear(); }
  int stop_exit_status() const override { return stop_status; }

  static constexpr int stop_status = 200;

 private:
  const Console& console_;
  std::deque<KeyEvent> keys_;
};

struct Request {
  InputRequest request;
  std::size_t target_count = 1;
};

Request random_request(fuzz::Input& in) {
  Request r;
  r.request.prompt = TextString(in.take_bytes(in.take<std::uint8_t>() % 100u));
  r.request.no_question_mark = in.take_bool();
  r.request.keep_line = in.take_bool();
  r.target_count = 1 + in.take_below(3);
  return r;
}

void place_cursor(Console& console, fuzz::Input& in) {
  console.cursor_row = static_cast<std::uint8_t>(1 + in.take_below(25));
  console.cursor_column = static_cast<std::uint8_t>(1 + in.take_below(81));
  console.soft_key_line = in.take_bool();
}

// Runs input_line; true when a line was accepted.
bool run_input_line(Console& console, Keyboard& keyboard, const Request& r) {
  TextString targets_storage[3];
  TextString* const targets[3] = {&targets_storage[0], &targets_storage[1], &targets_storage[2]};
  input_line(console, keyboard, r.request, std::span<TextString* const>(targets, r.target_count));
  for (std::size_t i = 0; i < r.target_count; ++i) {
    fuzz::expect(targets_storage[i].size() <= LineEditor::max_line_bytes);
  }
  expect_cursor_on_grid(console);
  return true;
}

void from_keyboard(GraphicsScreen& screen, fuzz::Input& in) {
  HeadlessHost host;
  Console console(screen.canvas, host);
  CheckingKeys keys(console);
  Keyboard keyboard(keys, host);
  place_cursor(console, in);
  const Request r = random_request(in);
  // At most eight Enter keys (each refused line scrolls the picture).
  for (int enters = 0; in.left() >= 2 && enters < 8;) {
    const std::uint8_t character = in.take<std::uint8_t>();
    keys.push(KeyEvent{character, in.take<std::uint8_t>()});
    if (character == 13) ++enters;
  }
  try {
    run_input_line(console, keyboard, r);
    for (int i = 0; i < 100000; ++i) {
      const TextString key = keyboard.poll_key();
      fuzz::expect(key.size() <= 2);
      if (key.empty()) break;
    }
  } catch (const ProgramEnd& end) {
    if (end.code() == ErrorCode::None) {
      fuzz::expect(end.host_exit_status() == CheckingKeys::stop_status);
    } else {
      fuzz::expect(end.code() == ErrorCode::Break);
      fuzz::expect(keys.key_state() == KeyState::Empty);  // the buffer was emptied
    }
  }
  expect_cursor_on_grid(console);
}

void from_redirected_input(GraphicsScreen& screen, fuzz::Input& in) {
  HeadlessHost host;
  Console console(screen.canvas, host);
  place_cursor(console, in);
  const Request r = random_request(in);
  // At most eight lines: each refused line scrolls the picture a few times,
  // and more lines only repeat what eight show.
  std::string bytes(in.take_bytes(in.left()));
  std::size_t line_ends = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if ((bytes[i] == '\r' || bytes[i] == '\n') && ++line_ends == 8) bytes.resize(i + 1);
  }
  host.redirect_input(bytes);
  Keyboard keyboard(host, host);
  bool accepted = false;
  try {
    accepted = run_input_line(console, keyboard, r);
    for (;;) fuzz::expect(keyboard.poll_key().size() == 1);
  } catch (const ProgramEnd& end) {
    fuzz::expect(end.host_exit_status() < 0);
    if (accepted) {
      fuzz::expect(end.code() == ErrorCode::None);
    } else {
      fuzz::expect(end.code() == ErrorCode::InputPastEndOfFile);
    }
  }
  expect_cursor_on_grid(console);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  GraphicsScreen& screen = fuzz::fresh_screen();
  if (in.take_bool()) {
    from_redirected_input(screen, in);
  } else {
    from_keyboard(screen, in);
  }
  return 0;
}
