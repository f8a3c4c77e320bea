// The simulator's options as a user runs them: where it says a program
// waits, its last output line, and how it reads its clock and key options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vtx {
namespace {

struct SimRun {
  int status;
  std::string output;  // standard output, then standard error
};

SimRun run_sim(const std::string& arguments) {
  const std::string command = std::string(VORTENIX_SIM_PATH) + " " + arguments + " 2>&1";
  SimRun run{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Sim, SaysAtWhichFrameAProgramWaits) {
  const struct {
    const char* arguments;
    const char* frame;
  } cases[] = {
      {"vortenix-auto --key 0:a", "frame 0\n"},         // the start prompt
      {"vortenix --frames 150", "frame 100\n"},         // the pause
      {"vortenix --key 3:e --frames 10", "frame 4\n"},  // the exit prompt
  };
  for (const auto& c : cases) {
    const SimRun run = run_sim(c.arguments);
    EXPECT_EQ(run.status, 3) << c.arguments;
    EXPECT_NE(run.output.find(std::string("waits for a key at ") + c.frame), std::string::npos)
        << c.arguments << ": " << run.output;
  }
}

// The last line of standard output is the summary, even after a report
// that ends without a line end.
TEST(Sim, SummaryIsTheLastLine) {
  const struct {
    const char* arguments;
    const char* output;
  } cases[] = {
      {"vortenix --key 0:a --key 0:CTRL+C", "*Break*\nframes=0 "},
      {"vortenix-auto --frames 3", "frames=3 "},
  };
  for (const auto& c : cases) {
    const SimRun run = run_sim(c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments;
    EXPECT_TRUE(run.output.starts_with(c.output)) << c.arguments << ": " << run.output;
    EXPECT_EQ(run.output.find('\n', run.output.rfind("frames=")), run.output.size() - 1)
        << c.arguments << ": " << run.output;
  }
}

}  // namespace
}  // namespace vtx
