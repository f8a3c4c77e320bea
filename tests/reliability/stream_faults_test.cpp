// The built programs when their standard streams fail or end and when they
// are sent stop signals: each ends within a bounded time with the status its
// end calls for, and never loops, hangs or dies silently.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string_view>

#include "program_process.hpp"

namespace vtx {
namespace {

using namespace vtx::test;

const char* const programs[] = {"vortenix", "vortenix-auto", "vortenix-fill"};

std::string describe(const ProcessOutcome& o) {
  return "exited=" + std::to_string(o.exited) + " status=" + std::to_string(o.exit_status) +
         " signal=" + std::to_string(o.term_signal) + " timed_out=" + std::to_string(o.timed_out) +
         " seconds=" + std::to_string(o.seconds);
}

TEST(StreamFaults, FatalReportIntoAFailingOutputEndsWithTheErrorsStatus) {
  // Both inputs stop the start prompt with "Input past end of file"; the
  // report cannot be written. SIGPIPE has its default disposition in the
  // child, so a program that did not ignore it would die of it.
  const char* const inputs[] = {"a,b\r\n", ""};
  for (const char* program : programs) {
    for (const char* input : inputs) {
      for (const OutputSetup output : {OutputSetup::FullDevice, OutputSetup::ClosedPipe}) {
        ProcessRequest request;
        request.program = program;
        request.input_bytes = input;
        request.output = output;
        request.time_bound = std::chrono::milliseconds(10000);
        const ProcessOutcome o = run_program_process(request);
        EXPECT_TRUE(o.exited && o.exit_status == 62)
            << program << " input \"" << input << "\" output " << static_cast<int>(output) << ": "
            << describe(o);
      }
    }
  }
}

TEST(StreamFaults, FatalReportReachesAWorkingOutput) {
  ProcessRequest request;
  request.program = "vortenix-auto";
  request.input_bytes = "a,b\r\n";
  const ProcessOutcome o = run_program_process(request);
  EXPECT_TRUE(o.exited && o.exit_status == 62) << describe(o);
  EXPECT_NE(o.output.find("Input past end of file in module VORTENIX at address "),
            std::string::npos)
      << o.output;
}

TEST(StreamFaults, EachReadOfAnEndedInputEndsAsAllowed) {
  const std::string ninety_nine_keys(99, 'x');
  const struct {
    const char* program;
    const char* where;
    InputSetup input;
    std::string bytes;
    int status;
  } cases[] = {
      // The start prompt: "Input past end of file".
      {"vortenix", "start prompt, closed", InputSetup::Closed, "", 62},
      {"vortenix-auto", "start prompt, closed", InputSetup::Closed, "", 62},
      {"vortenix-fill", "start prompt, closed", InputSetup::Closed, "", 62},
      {"vortenix", "start prompt, empty", InputSetup::Bytes, "", 62},
      {"vortenix-auto", "start prompt, after a refused line", InputSetup::Bytes, "a,b\n", 62},
      // The frame loop's exit test of vortenix-auto and vortenix-fill.
      {"vortenix-auto", "frame loop", InputSetup::Bytes, "\r\n", 0},
      {"vortenix-fill", "frame loop", InputSetup::Bytes, "\r", 0},
      {"vortenix-fill", "frame loop, line without end", InputSetup::Bytes, "go", 0},
      // vortenix reads a key at the end of every frame.
      {"vortenix", "end-of-frame read", InputSetup::Bytes, "\r\n", 0},
      {"vortenix", "end-of-frame read, later", InputSetup::Bytes, "\r\nabcd", 0},
      // Frames 1..99 read one byte each; the pause of frame 100 reads next.
      {"vortenix", "pause", InputSetup::Bytes, "\r\n" + ninety_nine_keys, 0},
      // "e" read at the end of frame 1 ends the loop; the exit prompt reads.
      {"vortenix", "exit prompt", InputSetup::Bytes, "\r\ne", 0},
  };
  for (const auto& c : cases) {
    ProcessRequest request;
    request.program = c.program;
    request.input = c.input;
    request.input_bytes = c.bytes;
    request.time_bound = std::chrono::milliseconds(10000);
    const ProcessOutcome o = run_program_process(request);
    EXPECT_TRUE(o.exited && o.exit_status == c.status)
        << c.program << " at the " << c.where << ": " << describe(o);
  }
}

TEST(StreamFaults, AnInputThatCannotBeReadIsADeviceIoErrorAtEachRead) {
  const struct {
    const char* program;
    const char* where;
    InputSetup input;
    std::string bytes;
  } cases[] = {
      // Reading a folder fails at once: the start prompt.
      {"vortenix", "start prompt, folder", InputSetup::Folder, ""},
      {"vortenix-auto", "start prompt, folder", InputSetup::Folder, ""},
      {"vortenix-fill", "start prompt, folder", InputSetup::Folder, ""},
      {"vortenix-auto", "start prompt, reset", InputSetup::Reset, ""},
      // The frame loop's exit test, and the read at the end of a frame.
      {"vortenix-auto", "frame loop, reset", InputSetup::Reset, "\r\n"},
      {"vortenix-fill", "frame loop, reset", InputSetup::Reset, "\r"},
      {"vortenix", "end-of-frame read, reset", InputSetup::Reset, "\r\nab"},
  };
  for (const auto& c : cases) {
    ProcessRequest request;
    request.program = c.program;
    request.input = c.input;
    request.input_bytes = c.bytes;
    request.time_bound = std::chrono::milliseconds(10000);
    const ProcessOutcome o = run_program_process(request);
    EXPECT_TRUE(o.exited && o.exit_status == 57)
        << c.program << " at the " << c.where << ": " << describe(o);
    EXPECT_EQ(o.output.rfind("\nDevice I/O error in module VORTENIX at address ", 0), 0u)
        << c.program << " at the " << c.where << ": " << o.output;
    EXPECT_EQ(
        o.error_output.rfind(
            std::string(c.program) + ": the keys come from standard input, which cannot be read (",
            0),
        0u)
        << c.program << " at the " << c.where << ": " << o.error_output;
  }
}

TEST(StreamFaults, WithNothingShownTheHostTellsThatTheInputHasEnded) {
  const struct {
    const char* bytes;
    int status;
    const char* output;
  } cases[] = {
      {"", 62, "\nInput past end of file in module VORTENIX at address 1000:0020\n"},
      {"\r\n", 0, ""},
  };
  for (const auto& c : cases) {
    ProcessRequest request;
    request.program = "vortenix-auto";
    request.input_bytes = c.bytes;
    const ProcessOutcome o = run_program_process(request);
    EXPECT_TRUE(o.exited && o.exit_status == c.status) << describe(o);
    EXPECT_EQ(o.output, c.output);
    EXPECT_EQ(o.error_output,
              "vortenix-auto: the keys come from standard input, which has ended\n");
  }
}

TEST(StreamFaults, StopSignalsEndARunningProgramWith128PlusTheSignal) {
  const struct {
    const char* where;
    std::string bytes;
  } places[] = {
      {"start prompt", ""},
      {"frame loop", "\r\n"},
      {"frames of vortenix", "\r\nabc"},
  };
  for (const char* program : programs) {
    for (const auto& place : places) {
      // Keys end the frame loop of vortenix-auto and vortenix-fill.
      if (place.bytes.size() > 2 && std::string_view(program) != "vortenix") continue;
      for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        ProcessRequest request;
        request.program = program;
        request.input = InputSetup::KeptOpen;
        request.input_bytes = place.bytes;
        request.time_bound = std::chrono::milliseconds(10000);
        request.while_running = [signal_number](pid_t pid) { ::kill(pid, signal_number); };
        const ProcessOutcome o = run_program_process(request);
        EXPECT_TRUE(o.exited && o.exit_status == 128 + signal_number)
            << program << " at the " << place.where << ", signal " << signal_number << ": "
            << describe(o);
        EXPECT_LT(o.seconds, 5.0) << program << " " << place.where;
      }
    }
  }
}

TEST(StreamFaults, AStopSignalRightAfterTheStartEndsInOrder) {
  // From the moment the program's own code has put its handlers in place
  // (the first thing it does): while the settings are read, the host is
  // chosen and the start prompt is set up. Before that moment the system
  // is still loading the program's libraries, and a signal then has its
  // default action; nothing has been changed yet that would need undoing.
  const int delays_us[] = {0, 100, 200, 500, 1000, 2000, 3000, 5000, 10000, 20000, 30000};
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const int delay_us : delays_us) {
      ProcessRequest request;
      request.program = "vortenix-auto";
      request.input = InputSetup::KeptOpen;
      request.time_bound = std::chrono::milliseconds(10000);
      request.early_signal = signal_number;
      request.early_signal_delay = std::chrono::microseconds(delay_us);
      const ProcessOutcome o = run_program_process(request);
      EXPECT_TRUE(o.exited && o.exit_status == 128 + signal_number)
          << "signal " << signal_number << " after " << delay_us << " us: " << describe(o);
      EXPECT_EQ(o.output, "") << "signal " << signal_number << " after " << delay_us << " us";
    }
  }
}

TEST(StreamFaults, RandomBytesAsInputEndAsAllowed) {
  std::mt19937 generator(20261222u);
  std::string bytes(1000000, '\0');
  for (char& b : bytes) b = static_cast<char>(generator() & 0xFFu);
  for (const char* program : programs) {
    ProcessRequest request;
    request.program = program;
    request.input_bytes = bytes;
    request.time_bound = std::chrono::milliseconds(60000);
    const ProcessOutcome o = run_program_process(request);
    EXPECT_TRUE(o.exited && (o.exit_status == 0 || o.exit_status == 62))
        << program << ": " << describe(o);
  }
}

}  // namespace
}  // namespace vtx
