// What the shell of a terminal test leaves in its folder around the
// program's run: the terminal's settings before and after ("before",
// "after", from stty -g) and the exit status ("status", as status=N); and
// waiting for such a file to appear.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/file_bytes.hpp"

namespace vtx::test {

// Polls ready every 50 ms until it holds or limit has passed; says whether
// it held.
inline bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

// The exit status once the program has ended, or -1. The shell writes the
// settings after the status: wait until they are there, not only their file.
inline int recorded_exit_status(const std::filesystem::path& dir, std::chrono::milliseconds limit) {
  wait_until([&] { return !read_file(dir / "after").empty(); }, limit);
  const std::string s = read_file(dir / "status");
  if (s.rfind("status=", 0) != 0) return -1;
  return std::atoi(s.c_str() + 7);
}

// The terminal's settings after the run are those from before it.
inline void expect_settings_restored(const std::filesystem::path& dir) {
  const std::string before = read_file(dir / "before");
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(read_file(dir / "after"), before);
}

}  // namespace vtx::test
