// The programs' command-line arguments: what each option gives, which
// options imply the screensaver's demo mode, and the one-line refusals.
#include "platform/launch/program_arguments.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vtx {
namespace {

// The arguments come without the program's own name. Refusals begin with "vortenix-auto" here even
// when the hack's arguments are read. The window string stands for XSCREENSAVER_WINDOW, with null
// for a variable that is not set.
std::variant<ProgramArguments, ArgumentRefusal> read(std::vector<const char*> arguments,
                                                     const char* screensaver_window = nullptr,
                                                     ArgumentsOf of = ArgumentsOf::Program) {
  return read_program_arguments(arguments, "vortenix-auto", screensaver_window, of);
}

// For arguments that must be accepted. A refusal is reported as a failure with its line, and
// default arguments are returned so that the calling test can go on.
ProgramArguments taken(std::vector<const char*> arguments, const char* screensaver_window = nullptr,
                       ArgumentsOf of = ArgumentsOf::Program) {
  const auto result = read(std::move(arguments), screensaver_window, of);
  if (const auto* refusal = std::get_if<ArgumentRefusal>(&result)) {
    ADD_FAILURE() << refusal->line;
    return {};
  }
  return std::get<ProgramArguments>(result);
}

TEST(ProgramArguments, NoneRunsTheProgramInItsOwnWindow) {
  const ProgramArguments a = taken({});
  EXPECT_EQ(a.ask, ProgramArguments::Ask::Run);
  EXPECT_EQ(a.demo, DemoMode::Off);
  EXPECT_EQ(a.target, WindowTarget::Own);
  // Speed and pause stay empty optionals when not given, so the caller can tell that from any
  // value.
  EXPECT_FALSE(a.speed);
  EXPECT_FALSE(a.demo_pause_hundredths);
}

TEST(ProgramArguments, HelpAndVersionInEitherForm) {
  for (const char* help : {"--help", "-help", "-h"}) {
    EXPECT_EQ(taken({help}).ask, ProgramArguments::Ask::Help) << help;
  }
  for (const char* version : {"--version", "-version"}) {
    EXPECT_EQ(taken({version}).ask, ProgramArguments::Ask::Version) << version;
  }
  // Help wins whatever the order.
  EXPECT_EQ(taken({"--version", "--help"}).ask, ProgramArguments::Ask::Help);
  // Together with the check above, this shows that the last option does not simply replace the one
  // before.
  EXPECT_EQ(taken({"--help", "--version"}).ask, ProgramArguments::Ask::Help);
}

TEST(ProgramArguments, ScreensaverOptionsImplyItsDemoMode) {
  // The window number is 0 unless the target is Given. Numbers are read as decimal or, after 0x or
  // 0X, as hexadecimal: 4194311 and 0x400007 are the same window.
  const struct {
    std::vector<const char*> arguments;
    const char* screensaver_window;
    DemoMode demo;
    WindowTarget target;
    std::uint32_t window_id;
  } cases[] = {
      {{"--demo"}, nullptr, DemoMode::Demo, WindowTarget::Own, 0},
      {{"-demo"}, nullptr, DemoMode::Demo, WindowTarget::Own, 0},
      {{"-window-id", "4194311"}, nullptr, DemoMode::Screensaver, WindowTarget::Given, 4194311},
      {{"-window-id", "0x400007"}, nullptr, DemoMode::Screensaver, WindowTarget::Given, 0x400007},
      {{"--window-id=0X1F"}, nullptr, DemoMode::Screensaver, WindowTarget::Given, 0x1F},
      {{"-root"}, nullptr, DemoMode::Screensaver, WindowTarget::Root, 0},
      {{"--demo", "-root"}, nullptr, DemoMode::Screensaver, WindowTarget::Root, 0},
      // XScreenSaver names its own window for -root, and -window-id wins.
      {{"-root"}, "0x600001", DemoMode::Screensaver, WindowTarget::Given, 0x600001},
      {{}, "12", DemoMode::Screensaver, WindowTarget::Given, 12},
      {{"-window-id", "7"}, "12", DemoMode::Screensaver, WindowTarget::Given, 7},
      {{}, "", DemoMode::Off, WindowTarget::Own, 0},
  };
  for (const auto& c : cases) {
    const ProgramArguments a = taken(c.arguments, c.screensaver_window);
    // Only a label for failures. The empty list is handled apart because front() on an empty
    // vector is undefined.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(a.demo, c.demo) << shown;
    EXPECT_EQ(a.target, c.target) << shown;
    EXPECT_EQ(a.window_id, c.window_id) << shown;
  }
}

TEST(ProgramArguments, SpeedAndDemoPause) {
  // Covers both ways to give a value: as the next argument, and after an equals sign.
  const ProgramArguments a = taken({"-speed", "240", "--demo-pause=7"});
  // Ends the test before an empty optional would be dereferenced below.
  ASSERT_TRUE(a.speed);
  EXPECT_EQ(a.speed->frames_per_second, 240u);
  // The option counts seconds and the field hundredths, so 7 becomes 700. An empty optional
  // compares unequal to a number, so this needs no check before it.
  EXPECT_EQ(a.demo_pause_hundredths, 700u);
  EXPECT_TRUE(taken({"--speed", "max"}).speed->unpaced());
}

TEST(ProgramArguments, TheHackChoosesItsProgramAndIsAlwaysADemo) {
  // No demo option is given here, yet the mode is Demo; the same call for a plain program would
  // leave it Off. With -root the hack goes on to Screensaver mode.
  const ProgramArguments a = taken({"-program", "vortenix"}, nullptr, ArgumentsOf::Hack);
  ASSERT_NE(a.program, nullptr);
  EXPECT_EQ(a.program->name, "vortenix");
  EXPECT_EQ(a.demo, DemoMode::Demo);
  EXPECT_EQ(taken({"-root"}, nullptr, ArgumentsOf::Hack).demo, DemoMode::Screensaver);
}

TEST(ProgramArguments, RefusalsAreOneLineNamingTheProgram) {
  // Refusals name an option with one dash even when it was typed with two, as --help=yes shows. A
  // newline in an argument is shown as a question mark, which keeps the message to one line. The
  // numeric cases lie just outside what is taken, such as 0 for a speed from 1 and 601 for a pause
  // up to 600, or do not fit: 99999999999 is more than a 32-bit window number holds.
  const struct {
    std::vector<const char*> arguments;
    const char* screensaver_window;
    ArgumentsOf of;
    std::string line;
  } cases[] = {
      {{"--frobnicate"},
       nullptr,
       ArgumentsOf::Program,
       "vortenix-auto: unknown argument \"--frobnicate\""},
      {{"foo"}, nullptr, ArgumentsOf::Program, "vortenix-auto: unknown argument \"foo\""},
      {{"-"}, nullptr, ArgumentsOf::Program, "vortenix-auto: unknown argument \"-\""},
      {{"bad\nline"},
       nullptr,
       ArgumentsOf::Program,
       "vortenix-auto: unknown argument \"bad?line\""},
      {{"-program", "vortenix"},
       nullptr,
       ArgumentsOf::Program,
       "vortenix-auto: unknown argument \"-program\""},
      {{"--help=yes"}, nullptr, ArgumentsOf::Program, "vortenix-auto: -help takes no value"},
      {{"-window-id"}, nullptr, ArgumentsOf::Program, "vortenix-auto: -window-id needs a value"},
      {{"-window-id", "0"},
       nullptr,
       ArgumentsOf::Program,
       "vortenix-auto: -window-id \"0\" is refused: it takes a window's number, decimal or 0x "
       "hexadecimal"},
      {{"-window-id", "0x"},
       nullptr,
       ArgumentsOf::Program,
       "vortenix-auto: -window-id \"0x\" is refused: it takes a window's number, decimal or 0x "
       "hexadecimal"},
      {{"-window-id", "99999999999"},
       nullptr,
       ArgumentsOf::Program,
       "vortenix-auto: -window-id \"99999999999\" is refused: it takes a window's number, "
       "decimal or 0x hexadecimal"},
      {{"-window-id", "12abc"},
       nullptr,
       ArgumentsOf::Program,
       "vortenix-auto: -window-id \"12abc\" is refused: it takes a window's number, decimal or "
       "0x hexadecimal"},
      {{},
       "root",
       ArgumentsOf::Program,
       "vortenix-auto: XSCREENSAVER_WINDOW=\"root\" is refused: it takes a window's number, "
       "decimal or 0x hexadecimal"},
      {{"-speed", "0"},
       nullptr,
       ArgumentsOf::Program,
       "vortenix-auto: -speed \"0\" is refused: it takes a whole number of frames a second from "
       "1 to 1000000, or max"},
      {{"-demo-pause", "601"},
       nullptr,
       ArgumentsOf::Program,
       "vortenix-auto: -demo-pause \"601\" is refused: it takes a whole number of seconds from 1 "
       "to 600"},
      {{"-program", "vortenix-sim"},
       nullptr,
       ArgumentsOf::Hack,
       "vortenix-auto: -program \"vortenix-sim\" is refused: it takes vortenix, vortenix-auto or "
       "vortenix-fill"},
  };
  for (const auto& c : cases) {
    const auto result = read(c.arguments, c.screensaver_window, c.of);
    // Stops at the first case that is wrongly accepted, since std::get on the other alternative
    // would throw.
    ASSERT_TRUE(std::holds_alternative<ArgumentRefusal>(result)) << c.line;
    EXPECT_EQ(std::get<ArgumentRefusal>(result).line, c.line);
  }
}

TEST(ProgramArguments, UsageNamesTheProgramAndEveryOption) {
  const std::string usage = program_usage("vortenix-fill");
  EXPECT_TRUE(usage.starts_with("Usage: vortenix-fill [OPTION]...\n"));
  for (const char* option :
       {"--demo", "-window-id ID", "-root", "-speed", "-demo-pause", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // The -program option belongs to the hack alone, so a plain program's usage must not offer it.
  EXPECT_EQ(usage.find("-program"), std::string::npos);
  EXPECT_NE(program_usage("vortenix-saver", ArgumentsOf::Hack).find("-program NAME"),
            std::string::npos);
  EXPECT_EQ(program_version("vortenix"), "vortenix " VORTENIX_VERSION "\n");
}

// Every argument the XScreenSaver settings panel can give the hack (its
// command's, each choice's, each slider's at both ends and its default) is
// one the hack takes.
TEST(ProgramArguments, TheHackTakesEveryArgumentOfItsSettingsPanel) {
  std::ifstream in(std::string(VORTENIX_SOURCE_DIR) + "/data/xscreensaver/vortenix-saver.xml");
  // A file that cannot be opened ends the test here and is not taken for a panel without
  // arguments.
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  // Kept in a named string because the regex iterators below point into it; a temporary would be
  // gone after the first statement.
  const std::string xml = text.str();
  std::vector<std::string> given;
  // Takes the quoted text of both arg and arg-set attributes. The raw string has the delimiter re
  // because the pattern itself contains a parenthesis followed by a quote.
  const std::regex arg(R"re(\barg(?:-set)?="([^"]*)")re");
  // Matches a slider whose attributes stand in the order arg, low, high, default. Groups 2 to 4
  // are the three numbers, and [^>]* keeps the match inside one tag.
  const std::regex number(
      R"re(<number[^>]*\barg="([^"]*)"[^>]*\blow="(\d+)"[^>]*\bhigh="(\d+)"[^>]*\bdefault="(\d+)")re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), arg); it != std::sregex_iterator();
       ++it) {
    // An argument with a percent sign is a slider's pattern, not yet an argument; the loop below
    // fills it in.
    if ((*it)[1].str().find('%') == std::string::npos) given.push_back((*it)[1]);
  }
  int sliders = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), number); it != std::sregex_iterator();
       ++it, ++sliders) {
    // Runs over the groups for low, high and default. With a pattern "-speed %" and a low of 30,
    // for example, the first round adds "-speed 30".
    for (int value = 2; value <= 4; ++value) {
      std::string option = (*it)[1];
      option.replace(option.find('%'), 1, (*it)[value].str());
      given.push_back(option);
    }
  }
  // A slider with its attributes in another order would be missed by the pattern and its argument
  // left out above, so the count is checked.
  EXPECT_EQ(sliders, 2);
  // At least three fixed arguments, and three values for each of the two sliders. Without this an
  // empty list would pass the loop below unnoticed.
  ASSERT_GE(given.size(), 3u + 6u);
  for (const std::string& arguments : given) {
    // All words are stored before any pointer is taken: a growing vector moves its strings, which
    // could leave earlier c_str() pointers dangling. The words must also outlive the call to read.
    std::vector<std::string> words;
    std::istringstream split(arguments);
    for (std::string word; split >> word;) words.push_back(word);
    std::vector<const char*> argv;
    argv.reserve(words.size());
    for (const std::string& word : words) argv.push_back(word.c_str());
    const auto result = read(argv, nullptr, ArgumentsOf::Hack);
    EXPECT_TRUE(std::holds_alternative<ProgramArguments>(result)) << arguments;
  }
}

}  // namespace
}  // namespace vtx
