// The simulator's options as a user runs them: where it says a program
// waits, its last output line, and how it reads its clock and key options.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/command.hpp"
#include "support/file_bytes.hpp"
#include "support/scratch_folder.hpp"

namespace vtx {
namespace {

// Runs the simulator with these arguments; standard output, then standard
// error.
test::CommandResult run_sim(const std::string& arguments) {
  return test::run_command(std::string(VORTENIX_SIM_PATH) + " " + arguments + " 2>&1");
}

TEST(Sim, SaysAtWhichFrameAProgramWaits) {
  const struct {
    const char* arguments;
    const char* frame;
  } cases[] = {
      {"vortenix-auto --key 0:a", "frame 0\n"},  // the start prompt
      {"vortenix --frames 150", "frame 100\n"},  // the pause
  };
  for (const auto& c : cases) {
    const test::CommandResult run = run_sim(c.arguments);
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
    const test::CommandResult run = run_sim(c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments;
    EXPECT_TRUE(run.output.starts_with(c.output)) << c.arguments << ": " << run.output;
    EXPECT_EQ(run.output.find('\n', run.output.rfind("frames=")), run.output.size() - 1)
        << c.arguments << ": " << run.output;
  }
}

TEST(Sim, RefusesMalformedOptions) {
  for (const char* arguments : {
           "vortenix --clock 12:0:0.5",      // two digits each
           "vortenix --clock 12:00:00.5",    // not half a second
           "vortenix --clock 24:00:00.00",   // no such time
           "vortenix --clock 12:00:00.00x",  // trailing text
           "vortenix --tick +5",             // digits only
           "vortenix --tick 99999999999999999999999",
           "vortenix --frames 1x",
           "--commands U10 --frames 5",  // the commands form takes only --picture
           "--commands U10 --key 1:x",
       }) {
    EXPECT_EQ(run_sim(arguments).status, 2) << arguments;
  }
}

// The clock wraps at midnight: a tick of whole days more draws the same
// frames, however large it is.
TEST(Sim, TickCountsModuloADay) {
  const test::ScratchFolder scratch;
  const std::string dir = scratch.path().string();
  const auto picture = [&dir](const char* tick) {
    const std::string file = dir + "/sim_tick_" + tick + ".ppm";
    EXPECT_EQ(run_sim(std::string("vortenix-auto --frames 40 --clock 23:59:59.90 --tick ") + tick +
                      " --picture " + file)
                  .status,
              0);
    std::string bytes = test::read_file(file);
    std::remove(file.c_str());
    return bytes;
  };
  // 2^32 + 1 hundredths are 497 days and 887297 hundredths.
  const std::string small = picture("887297");
  EXPECT_EQ(small.size(), 15u + 640u * 350u * 3u);
  EXPECT_EQ(small.substr(0, 15), "P6\n640 350\n255\n");
  EXPECT_EQ(picture("4294967297"), small);
  EXPECT_NE(picture("1"), small);
}

}  // namespace
}  // namespace vtx
