// The programs' command-line arguments: --help, --version, demo mode and
// the screensaver's options (the window to draw into), read once at start.
// An argument the program does not take is refused with one line; the
// process then ends with exit status 2 and its usage on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/variant_profile.hpp"
#include "platform/common/host_settings.hpp"

namespace vtx {

// The programs that read the arguments: the three programs, and the
// screensaver hack, which also takes -program NAME and is always in demo
// mode.
enum class ArgumentsOf : std::uint8_t { Program, Hack };

struct ProgramArguments {
  enum class Ask : std::uint8_t { Run, Help, Version };
  Ask ask = Ask::Run;
  DemoMode demo = DemoMode::Off;
  WindowTarget target = WindowTarget::Own;
  std::uint32_t window_id = 0;  // of WindowTarget::Given
  std::optional<FrameSpeed> speed;
  std::optional<std::uint32_t> demo_pause_hundredths;
  const VariantProfile* program = nullptr;  // -program NAME (the hack)
};

// Why the arguments were refused: one line without its end, such as
//   vortenix-auto: unknown argument "--frobnicate"
struct ArgumentRefusal {
  std::string line;
};

// Reads arguments (without the program's name). program_name starts the
// refusal's line; screensaver_window is $XSCREENSAVER_WINDOW (null when
// unset), the window the screensaver hands its hack.
std::variant<ProgramArguments, ArgumentRefusal> read_program_arguments(
    std::span<const char* const> arguments, std::string_view program_name,
    const char* screensaver_window, ArgumentsOf of = ArgumentsOf::Program);

// A window's number as X gives it: decimal, or hexadecimal after 0x; not 0.
std::optional<std::uint32_t> parse_window_id(std::string_view text);

// The usage that --help prints, and a refusal after its line.
std::string program_usage(std::string_view program_name, ArgumentsOf of = ArgumentsOf::Program);

// "NAME VERSION" and the line end.
std::string program_version(std::string_view program_name);

}  // namespace vtx
