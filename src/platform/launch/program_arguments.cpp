// Reading the programs' command-line arguments.
#include "platform/launch/program_arguments.hpp"

#include <charconv>

namespace vtx {

namespace {

// A longer argument is shortened in the refusal, which stays one line.
constexpr std::size_t shown_argument_bytes = 40;
// The refusal and the usage text below spell out 600 as well, so the three change together. In
// hundredths the longest pause is 60000.
constexpr std::uint32_t longest_demo_pause_s = 600;

std::string shown(std::string_view value) {
  std::string text;
  for (const char c : value.substr(0, shown_argument_bytes)) {
    const auto byte = static_cast<unsigned char>(c);
    text += byte >= 32 && byte < 127 ? c : '?';
  }
  if (value.size() > shown_argument_bytes) text += "...";
  return text;
}

// from_chars takes no leading space or sign and reports a number too big for 32 bits as an error.
// It stops quietly at the first character it cannot use, so the test against end is what refuses
// "5s".
std::optional<std::uint32_t> parse_seconds(std::string_view text) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || at != end) return std::nullopt;
  if (value < 1 || value > longest_demo_pause_s) return std::nullopt;
  return value;
}

// Walks the arguments once, front to back: take_option() moves past an option, and value() past
// the argument after it when the value was not given inline. Names and values are views into the
// argument strings, which must outlive them.
class ArgumentReader {
 public:
  ArgumentReader(std::span<const char* const> arguments, std::string_view program_name)
      : arguments_(arguments), program_name_(program_name) {}

  bool done() const { return next_ >= arguments_.size(); }

  // The next option's name, with one leading dash for either form
  // (-demo, --demo), and its value when given as -name=value.
  std::string_view take_option() {
    // The index is not checked here; call this only while done() is false.
    std::string_view argument = arguments_[next_++];
    raw_ = argument;
    // Without the reset, an option with no value of its own would pick up the inline value of the
    // one before it.
    inline_value_.reset();
    // Only one dash goes, so "--demo" becomes "-demo", while "---demo" becomes "--demo" and is
    // refused as unknown.
    if (argument.starts_with("--")) argument.remove_prefix(1);
    // The first '=' splits, so "-speed=a=b" has the value "a=b". "-speed=" has an empty value,
    // which still counts as given: the next argument is not taken in its place.
    if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
      inline_value_ = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
    }
    return argument;
  }

  bool has_inline_value() const { return inline_value_.has_value(); }

  // The value of the option just taken; empty (after a refusal) when missing.
  std::optional<std::string_view> value(std::string_view option) {
    if (inline_value_) return *inline_value_;
    if (done()) {
      refuse(std::string(option) + " needs a value");
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like: in "-speed -demo", "-demo" is the speed's
    // value and not an option.
    return std::string_view(arguments_[next_++]);
  }

  void refuse(const std::string& why) {
    // The first refusal stays; later ones are dropped.
    if (!refusal_) refusal_ = ArgumentRefusal{std::string(program_name_) + ": " + why};
  }
  void refuse_unknown() { refuse("unknown argument \"" + shown(raw_) + "\""); }
  void refuse_value(std::string_view option, std::string_view value, std::string_view takes) {
    refuse(std::string(option) + " \"" + shown(value) + "\" is refused: it takes " +
           std::string(takes));
  }

  const std::optional<ArgumentRefusal>& refusal() const { return refusal_; }

 private:
  std::span<const char* const> arguments_;
  std::string_view program_name_;
  std::size_t next_ = 0;
  std::string_view raw_;
  std::optional<std::string_view> inline_value_;
  std::optional<ArgumentRefusal> refusal_;
};

constexpr std::string_view window_id_takes = "a window's number, decimal or 0x hexadecimal";

}  // namespace

// from_chars does not know the 0x prefix, so it is cut off here: "0x1A" gives 26. A bare "0x"
// leaves nothing and is refused, as are 0 and numbers beyond 32 bits. A leading zero does not mean
// octal: "010" is ten.
std::optional<std::uint32_t> parse_window_id(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc{} || at != end || value == 0) return std::nullopt;
  return value;
}

// Reads the options first, then the screensaver's variable, and settles the demo mode last, since
// that depends on the window chosen. screensaver_window may be null or empty; both mean that no
// window is named.
std::variant<ProgramArguments, ArgumentRefusal> read_program_arguments(
    std::span<const char* const> arguments, std::string_view program_name,
    const char* screensaver_window, ArgumentsOf of) {
  ProgramArguments read;
  ArgumentReader reader(arguments, program_name);
  bool root = false;
  while (!reader.done() && !reader.refusal()) {
    const std::string_view option = reader.take_option();
    const bool flag = option == "-help" || option == "-h" || option == "-version" ||
                      option == "-demo" || option == "-root";
    // Checked ahead of the separate options, so that "-demo=1" is refused and its value is not
    // silently ignored.
    if (flag && reader.has_inline_value()) {
      reader.refuse(std::string(option) + " takes no value");
    } else if (option == "-help" || option == "-h") {
      read.ask = ProgramArguments::Ask::Help;
    } else if (option == "-version") {
      // Help wins over version in either order: -help sets its request outright, while this
      // replaces only the plain run.
      if (read.ask == ProgramArguments::Ask::Run) read.ask = ProgramArguments::Ask::Version;
    } else if (option == "-demo") {
      if (read.demo == DemoMode::Off) read.demo = DemoMode::Demo;
    } else if (option == "-root") {
      root = true;
    } else if (option == "-window-id") {
      if (const auto value = reader.value(option)) {
        if (const auto id = parse_window_id(*value)) {
          read.target = WindowTarget::Given;
          read.window_id = *id;
        } else {
          reader.refuse_value(option, *value, window_id_takes);
        }
      }
    } else if (option == "-speed") {
      if (const auto value = reader.value(option)) {
        read.speed = parse_frame_speed(*value);
        if (!read.speed) {
          reader.refuse_value(option, *value,
                              "a whole number of frames a second from 1 to 1000000, or max");
        }
      }
    } else if (option == "-demo-pause") {
      if (const auto value = reader.value(option)) {
        if (const auto seconds = parse_seconds(*value)) {
          read.demo_pause_hundredths = *seconds * 100;
        } else {
          reader.refuse_value(option, *value, "a whole number of seconds from 1 to 600");
        }
      }
    } else if (option == "-program" && of == ArgumentsOf::Hack) {
      if (const auto value = reader.value(option)) {
        read.program = profile_named(*value);
        if (!read.program) {
          reader.refuse_value(option, *value, "vortenix, vortenix-auto or vortenix-fill");
        }
      }
    } else {
      // -program also ends up here for the ordinary programs, since its branch is open to the hack
      // alone.
      reader.refuse_unknown();
    }
  }
  // A refusal outranks a request read before it: "-help -bogus" gives the refusal and not the
  // help.
  if (reader.refusal()) return *reader.refusal();
  // The window the screensaver names is the one to draw into, also with
  // -root (its own full-screen window stands in for the root window);
  // -window-id names one outright.
  if (read.target != WindowTarget::Given && screensaver_window && *screensaver_window) {
    // Reached only without -window-id, so a bad value in the variable does no harm when that
    // option is given. Otherwise it is refused, even when the arguments ask for help.
    const auto id = parse_window_id(screensaver_window);
    if (!id) {
      return ArgumentRefusal{std::string(program_name) + ": XSCREENSAVER_WINDOW=\"" +
                             shown(screensaver_window) + "\" is refused: it takes " +
                             std::string(window_id_takes)};
    }
    read.target = WindowTarget::Given;
    read.window_id = *id;
  }
  // Has to follow the variable's check, so that -root means the real root window only when no
  // other window was named.
  if (read.target == WindowTarget::Own && root) read.target = WindowTarget::Root;
  if (read.target != WindowTarget::Own) {
    // Drawing into a window not the program's own overrides a plain -demo.
    read.demo = DemoMode::Screensaver;
  } else if (of == ArgumentsOf::Hack && read.demo == DemoMode::Off) {
    // The hack never runs without demo mode, even in a window of its own.
    read.demo = DemoMode::Demo;
  }
  return read;
}

std::string program_usage(std::string_view program_name, ArgumentsOf of) {
  const std::string name(program_name);
  std::string usage = "Usage: " + name + " [OPTION]...\n";
  if (of == ArgumentsOf::Hack) {
    usage +=
        "The animation as an XScreenSaver hack: it draws into the window the screensaver\n"
        "gives it and answers the programs' prompts itself.\n";
  } else {
    usage +=
        "Four bouncing points weave a mesh of coloured boxes, shown in a window, in the\n"
        "terminal, or into a screensaver's window.\n";
  }
  usage +=
      "\n"
      "Options:\n"
      "  --demo             demo mode: the program answers its own prompts (ENTER at the\n"
      "                     start, a key after each pause); a key of yours still ends it\n"
      "  -window-id ID      draw into the X window ID (decimal or 0x hexadecimal), as a\n"
      "                     screensaver: demo mode, and no key ends it\n"
      "  -root              draw into the root window (or $XSCREENSAVER_WINDOW), as a\n"
      "                     screensaver\n"
      "  -speed N|max       frames a second, 1 to 1000000 or max (as VORTENIX_SPEED)\n"
      "  -demo-pause S      in demo mode, the seconds a pause prompt stays (1 to 600;\n"
      "                     default 3)\n";
  if (of == ArgumentsOf::Hack) {
    usage +=
        "  -program NAME      the program to show: vortenix, vortenix-auto (default) or\n"
        "                     vortenix-fill\n";
  }
  usage +=
      "  --help             show this and end\n"
      "  --version          show the version and end\n"
      "\n"
      "Options take one dash or two. With $XSCREENSAVER_WINDOW set, the program draws\n"
      "into that window. The settings VORTENIX_DISPLAY, VORTENIX_SPEED, VORTENIX_SCALE\n"
      "and others are described in the manual page.\n";
  return usage;
}

std::string program_version(std::string_view program_name) {
  // VORTENIX_VERSION has to be a string literal, since it is joined to the literals beside it at
  // compile time.
  return std::string(program_name) + " " VORTENIX_VERSION "\n";
}

}  // namespace vtx
