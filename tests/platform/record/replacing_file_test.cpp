// Files written whole or not at all: until the commit the destination holds
// what it held, a failure leaves no file behind, and a kept file is never
// replaced.
#include "platform/record/replacing_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/file_bytes.hpp"
#include "support/scratch_folder.hpp"

namespace vtx {
namespace {

namespace fs = std::filesystem;

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The names in the folder, sorted.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ReplacingFileTest : public ::testing::Test {
 protected:
  const test::ScratchFolder scratch_;
  const std::string keep_ = scratch_ / "keep.ppm";
};

TEST_F(ReplacingFileTest, TheDestinationChangesOnlyAtTheCommit) {
  write_text(keep_, "before");
  ::chmod(keep_.c_str(), 0640);
  ReplacingFile file;
  ASSERT_TRUE(file.open(keep_)) << file.failure_reason();
  ASSERT_NE(file.stream(), nullptr);
  std::fputs("after", file.stream());
  EXPECT_EQ(test::read_file(keep_), "before");
  EXPECT_EQ(names_in(scratch_.path()).size(), 2u);  // the temporary file beside it
  ASSERT_TRUE(file.commit()) << file.failure_reason();
  EXPECT_EQ(test::read_file(keep_), "after");
  EXPECT_EQ(names_in(scratch_.path()), std::vector<std::string>{"keep.ppm"});
  EXPECT_EQ(fs::status(keep_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ReplacingFileTest, WhatIsNotCommittedLeavesNothing) {
  write_text(keep_, "before");
  {
    ReplacingFile dropped;
    ASSERT_TRUE(dropped.open(keep_));
    std::fputs("half", dropped.stream());
  }
  ReplacingFile failed;
  ASSERT_TRUE(failed.open(scratch_ / "new.gif"));
  failed.fail(ENOSPC);
  EXPECT_EQ(failed.failure_reason(), "No space left on device");
  EXPECT_EQ(test::read_file(keep_), "before");
  EXPECT_EQ(names_in(scratch_.path()), std::vector<std::string>{"keep.ppm"});
}

TEST_F(ReplacingFileTest, AKeptFileIsNeverReplaced) {
  write_text(keep_, "before");
  ReplacingFile refused;
  EXPECT_FALSE(refused.open(keep_, ExistingFile::Keep));
  EXPECT_EQ(refused.failure_reason(), "File exists");

  // A file made at the destination while writing wins.
  const std::string late = scratch_ / "late.png";
  ReplacingFile file;
  ASSERT_TRUE(file.open(late, ExistingFile::Keep));
  std::fputs("mine", file.stream());
  write_text(late, "theirs");
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.failure_reason(), "File exists");
  EXPECT_EQ(test::read_file(late), "theirs");
  EXPECT_EQ(names_in(scratch_.path()), (std::vector<std::string>{"keep.ppm", "late.png"}));
}

// In a child process whose files may not grow beyond 1000 bytes, as on a
// disk that fills up while the file is written.
TEST_F(ReplacingFileTest, AFailedWriteLeavesTheExistingFileAsItWas) {
  write_text(keep_, "before");
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string failure = write_whole_file(keep_, ExistingFile::Replace, [](std::FILE* f) {
      const std::string bytes(5000, 'x');
      return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    });
    ::_exit(failure == "File too large" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(test::read_file(keep_), "before");
  EXPECT_EQ(names_in(scratch_.path()), std::vector<std::string>{"keep.ppm"});
}

// A device takes the bytes directly; there is nothing to rename.
TEST_F(ReplacingFileTest, ADeviceIsWrittenDirectly) {
  EXPECT_EQ(write_whole_file("/dev/null", ExistingFile::Replace,
                             [](std::FILE* f) { return std::fputs("gone", f) >= 0; }),
            "");
  struct stat status {};
  EXPECT_TRUE(::stat("/dev/null", &status) == 0 && S_ISCHR(status.st_mode));
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(write_whole_file("/dev/full", ExistingFile::Replace,
                               [](std::FILE* f) { return std::fputs("full", f) >= 0; }),
              "No space left on device");
  }
}

}  // namespace
}  // namespace vtx
