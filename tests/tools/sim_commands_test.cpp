// The simulator's pen-command mode run as a process: it draws the string
// on a fresh picture, and a failing string ends it like a program, with
// the error report and the error number as exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/command.hpp"
#include "support/scratch_folder.hpp"

namespace {

using vtx::test::CommandResult;

// Runs the simulator on one pen-command string (no NUL bytes), keeping
// standard error apart.
CommandResult run_sim_commands(const std::string& commands, const std::string& picture) {
  // The quoting keeps spaces and control bytes of the string in one shell argument.
  std::string command =
      std::string(VORTENIX_SIM_PATH) + " --commands " + vtx::test::shell_quoted(commands);
  if (!picture.empty()) command += " --picture " + picture;
  return vtx::test::run_command(command + " 2>/dev/null");
}

struct Lit {
  int x;
  int y;
  std::uint32_t rgb;
  friend bool operator==(const Lit&, const Lit&) = default;
};

// GoogleTest prints a differing pixel through this. std::hex sticks to the stream, so without
// std::dec the next pixel's coordinates would come out in hex.
std::ostream& operator<<(std::ostream& out, const Lit& p) {
  return out << "(" << p.x << "," << p.y << ":" << std::hex << p.rgb << std::dec << ")";
}

// The pixels of a binary PPM that are not black, in raster order.
std::vector<Lit> lit_pixels_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string header = "P6\n640 350\n255\n";
  std::vector<Lit> lit;
  // The header's 15 bytes and 672000 of pixels make 672015. A file that is missing reads as empty
  // and is reported here too.
  if (bytes.size() != header.size() + std::size_t{640} * 350 * 3 || !bytes.starts_with(header)) {
    ADD_FAILURE() << "not a 640 x 350 picture: " << path;
    return lit;
  }
  for (int i = 0; i < 640 * 350; ++i) {
    const auto at = [&](int k) {
      // Through std::uint8_t first: where char is signed, a byte of 0xFF would otherwise widen to
      // 0xFFFFFFFF and spoil the other channels.
      return static_cast<std::uint32_t>(
          static_cast<std::uint8_t>(bytes[header.size() + static_cast<std::size_t>(i * 3 + k)]));
    };
    const std::uint32_t rgb = (at(0) << 16) | (at(1) << 8) | at(2);
    // Pixel 112320, for example, is (320, 175).
    if (rgb != 0) lit.push_back({i % 640, i / 640, rgb});
  }
  return lit;
}

class SimCommandsTest : public ::testing::Test {
 protected:
  // Must stay declared before picture_, whose initializer uses it. GoogleTest builds a new fixture
  // for each test, so no picture is left over from another one.
  const vtx::test::ScratchFolder scratch_;
  const std::string picture_ = scratch_ / "sim_commands.ppm";
};

TEST_F(SimCommandsTest, DrawsTheStringOnAFreshPicture) {
  // C4R3 starts at the centre (320, 175) and lights both ends, so four pixels. BM moves without
  // drawing, D2 goes down to (100, 102), and the lower-case c2 l1 then draws over that corner,
  // which leaves only two pixels in colour 14.
  const CommandResult r = run_sim_commands("C4R3 BM100,100 C14 D2 c2 l1", picture_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  const std::vector<Lit> expected = {
      {100, 100, 0xFFFF55}, {100, 101, 0xFFFF55}, {320, 175, 0xAA0000}, {321, 175, 0xAA0000},
      {322, 175, 0xAA0000}, {323, 175, 0xAA0000}, {99, 102, 0x00AA00},  {100, 102, 0x00AA00},
  };
  std::vector<Lit> sorted = expected;
  // The list above is in drawing order, while lit_pixels_of goes row by row, so (99, 102) has to
  // come before (100, 102).
  std::sort(sorted.begin(), sorted.end(),
            [](const Lit& l, const Lit& r) { return l.y != r.y ? l.y < r.y : l.x < r.x; });
  EXPECT_EQ(lit_pixels_of(picture_), sorted);
}

TEST_F(SimCommandsTest, AFailingStringEndsWithTheReportAndTheErrorNumber) {
  const struct {
    std::string commands;
    int status;
    const char* message;
  } cases[] = {
      {"Q1", 5, "Illegal function call"},
      {"BM-320;-175", 5, "Illegal function call"},
      {"S256", 5, "Illegal function call"},
      {"U=\x03\x01\x01", 13, "Type mismatch"},
      {"X\x03\x01\x01", 5, "Illegal function call"},  // the simulator has no variables
      {"BM0,0BM-8500,0BM-8500,0M639,17638", 6, "Overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    const CommandResult r = run_sim_commands(c.commands, "");
    EXPECT_EQ(r.status, c.status);
    // The whole standard output is compared, so the report must be all that is printed, with a
    // line break before it.
    EXPECT_EQ(r.output,
              std::string("\n") + c.message + " in module VORTENIX at address 0000:0000\n");
  }
}

TEST_F(SimCommandsTest, WhatWasDrawnBeforeAFailureStaysInThePicture) {
  // R2 lights three pixels before A7 fails, and the picture file must still be written although
  // the run ends with status 5.
  const CommandResult r = run_sim_commands("C9R2A7", picture_);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(lit_pixels_of(picture_),
            (std::vector<Lit>{{320, 175, 0x5555FF}, {321, 175, 0x5555FF}, {322, 175, 0x5555FF}}));
}

}  // namespace
