// The pen-command interpreter: the command table and its loop over the
// string and the strings that X commands bring in.
#include "gfx/draw_commands.hpp"

#include <array>
#include <optional>

#include "gfx/draw_command_motion.hpp"
#include "gfx/draw_command_reader.hpp"
#include "gfx/flood_fill.hpp"
#include "gfx/line.hpp"
#include "runtime/error.hpp"

namespace vtx {

namespace {

[[noreturn]] void illegal() {
  raise_fatal_error(ErrorCode::IllegalFunctionCall);
}

// Unsigned arithmetic keeps the negation defined for -32768, which stays -32768.
std::int16_t negated(std::int16_t n) {
  return static_cast<std::int16_t>(0u - static_cast<std::uint16_t>(n));
}

// The low 8 bits of n, anything above 15 taken as 15.
Colour limited_colour(std::int16_t n) {
  // Only the low byte counts: 256 gives 0, while 16 and -1 (low byte 255) both give 15.
  const auto low = static_cast<std::uint8_t>(static_cast<std::uint16_t>(n) & 0xFFu);
  return low > 15 ? Colour{15} : Colour{low};
}

// Executes commands directly on the screen's state, one at a time, so what earlier commands drew
// or set is not undone here when a later one fails.
class Interpreter {
 public:
  Interpreter(GraphicsScreen& screen, const VariableTable* variables)
      : screen_(screen),
        drawing_(screen.state),
        state_(screen.state.pen_commands),
        variables_(variables) {}

  // Runs text and every string its X commands bring in. The strings are
  // read from a fixed stack of readers, so nesting uses no call stack.
  void run(const TextString& text) {
    push(text);
    while (depth_ > 0) {
      // The readers sit in a fixed array, so this reference stays valid when the command pushes
      // another one.
      CommandReader& reader = *readers_[depth_ - 1];
      if (reader.exhausted()) {
        // Dropping a finished reader uncovers the one below, which resumes just after its X
        // command because it kept its position.
        readers_[--depth_].reset();
      } else {
        command(reader);
      }
    }
  }

 private:
  void push(const TextString& text) {
    // There is room for the outermost string plus draw_command_nesting_limit nested ones. A string
    // whose X names itself ends here, even if the X is its last command, as the reader below is
    // not dropped first.
    if (depth_ == readers_.size()) raise_fatal_error(ErrorCode::OutOfStackSpace);
    readers_[depth_++].emplace(text, variables_);
  }

  void command(CommandReader& reader) {
    // run has just found the reader not exhausted, so peek has a value here.
    const std::uint8_t c = *reader.peek();
    reader.skip();
    switch (c) {
      // Rows count from the top, so up is a negative dy.
      case 'U': {
        const std::int16_t n = optional_number(reader);
        return move_by(0, negated(n));
      }
      case 'D':
        return move_by(0, optional_number(reader));
      case 'L':
        return move_by(negated(optional_number(reader)), 0);
      case 'R':
        return move_by(optional_number(reader), 0);
      case 'E': {
        const std::int16_t n = optional_number(reader);
        return move_by(n, negated(n));
      }
      case 'F': {
        const std::int16_t n = optional_number(reader);
        return move_by(n, n);
      }
      case 'G': {
        const std::int16_t n = optional_number(reader);
        return move_by(negated(n), n);
      }
      case 'H': {
        const std::int16_t n = optional_number(reader);
        return move_by(negated(n), negated(n));
      }
      case 'M':
        return move_command(reader);
      // B and N only set a flag, which stays pending until the next movement: in "BC4R5" the B
      // still applies to R5. It also carries over into a string brought in by X.
      case 'B':
        state_.no_draw = true;
        return;
      case 'N':
        state_.no_move = true;
        return;
      case 'C':
        drawing_.drawing_colour = limited_colour(required_number(reader));
        return;
      case 'S': {
        const std::int16_t n = required_number(reader);
        // 0, which the movement arithmetic takes as no scaling, cannot be set by a command.
        if (n < 1 || n > 255) illegal();
        state_.scale = static_cast<std::uint8_t>(n);
        return;
      }
      case 'A': {
        // Only the low byte is tested: 257 counts as 1 and sets 90 degrees, while -1 becomes 255
        // and is refused.
        const auto quarter = static_cast<std::uint16_t>(required_number(reader)) & 0xFFu;
        if (quarter > 3) illegal();
        return set_pen_angle(state_, static_cast<int>(quarter) * 90, drawing_.circle_aspect);
      }
      case 'T': {
        const auto a = reader.peek();
        if (!a || *a != 'A') illegal();
        reader.skip();
        // Read without required_number, so a letter after TA gives angle 0: "TAU5" sets 0 and then
        // moves up 5.
        const std::int16_t n = reader.read_number();
        if (n < -360 || n > 360) illegal();
        // set_pen_angle takes 0..360, so -90 becomes 270. The coefficients use the aspect of this
        // moment; a later change of aspect affects them only once an angle is set again.
        return set_pen_angle(state_, n < 0 ? n + 360 : n, drawing_.circle_aspect);
      }
      case 'P':
        return fill_command(reader);
      case 'X':
        return push(reader.read_string_reference());
      default:
        illegal();
    }
  }

  // The argument of U..H, C, S and A: none when the string is exhausted or
  // a letter follows (the letter is the next command).
  static std::optional<std::int16_t> given_number(CommandReader& reader) {
    const auto c = reader.peek();
    // Anything else counts as a given number, even without digits: "U;" moves by 0, whereas "UR"
    // moves up by 1.
    if (!c || (*c >= 'A' && *c <= 'Z')) return std::nullopt;
    return reader.read_number();
  }
  static std::int16_t optional_number(CommandReader& reader) {
    return given_number(reader).value_or(1);
  }
  static std::int16_t required_number(CommandReader& reader) {
    const auto n = given_number(reader);
    if (!n) illegal();
    return *n;
  }
  static void require_comma(CommandReader& reader) {
    const auto c = reader.peek();
    if (!c || *c != ',') illegal();
    reader.skip();
  }

  void move_command(CommandReader& reader) {
    // The first character only tells absolute from relative; it is then
    // read again as the start of x.
    const auto first = reader.peek();
    if (!first) illegal();
    // The sign of x alone decides: "M+10,5" is relative, "M10,-5" is absolute, and so is "M=" with
    // a variable holding a negative value.
    const bool relative = *first == '+' || *first == '-';
    const std::int16_t x = reader.read_number();
    require_comma(reader);
    const std::int16_t y = reader.read_number();
    if (relative) {
      move_by(x, y);
    } else {
      go(absolute_move(Point16{x, y}));
    }
  }

  void move_by(std::int16_t dx, std::int16_t dy) {
    go(relative_move(state_, drawing_.pen, dx, dy));
  }

  void go(const PenMove& move) {
    if (!state_.no_draw) {
      // Drawn before the pen changes, since the segment starts at the old position.
      draw_segment(screen_.canvas, drawing_.viewport, drawing_.pen, move.target,
                   drawing_.drawing_colour, solid_style);
    }
    // After N the pen and its carries both stay, so the sub-pixel remainder keeps matching the
    // position.
    if (!state_.no_move) {
      drawing_.pen = move.target;
      state_.carry_x = move.carry_x;
      state_.carry_y = move.carry_y;
    }
    // Both flags serve one movement only.
    state_.no_draw = false;
    state_.no_move = false;
  }

  void fill_command(CommandReader& reader) {
    const std::int16_t f = reader.read_number();
    require_comma(reader);
    const std::int16_t b = reader.read_number();
    // Set only after both numbers and the comma have been read, so a malformed command leaves the
    // drawing colour as it was.
    drawing_.drawing_colour = limited_colour(f);
    const Colour border = limited_colour(b);
    // With the pen outside the viewport nothing is painted, yet the drawing colour has already
    // changed.
    if (!drawing_.in_viewport(drawing_.pen.x, drawing_.pen.y)) return;
    paint_solid(screen_, drawing_.pen, drawing_.drawing_colour, border);
  }

  GraphicsScreen& screen_;
  DrawingState& drawing_;
  PenCommandState& state_;
  const VariableTable* variables_;
  // The string being read and the ones whose X commands are in progress.
  std::array<std::optional<CommandReader>, draw_command_nesting_limit + 1> readers_;
  // Readers 0 to depth_ - 1 hold a value, and the last of them is the one being read.
  std::size_t depth_ = 0;
};

}  // namespace

void run_draw_commands(GraphicsScreen& screen, const TextString& commands,
                       const VariableTable* variables) {
  DrawingState& state = screen.state;
  // Checked first, so a call in another mode changes nothing in the state.
  if (state.mode != 9) illegal();
  state.screen_used = true;
  // A B or N left pending by an earlier string must not affect this one. Scale, angle and carries
  // are kept from call to call.
  state.pen_commands.no_draw = false;
  state.pen_commands.no_move = false;
  Interpreter interpreter(screen, variables);
  interpreter.run(commands);
}

}  // namespace vtx
