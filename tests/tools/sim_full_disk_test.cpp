// The simulator's files on a disk that fills up: a picture or a recording
// that cannot be written whole leaves no file, never cuts an existing one,
// and the simulator names the reason. Once on a full 64 KB tmpfs (mounted
// where the test may), once with the writes failing through a file size
// limit.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/command.hpp"
#include "support/file_bytes.hpp"
#include "support/scratch_folder.hpp"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// What the simulator is asked to write into folder F, and the reason it
// must name.
struct Case {
  std::string arguments;  // "F/" is the folder
  std::string file;       // the file it names, in F
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"vortenix-auto --frames 300 --picture F/a.ppm", "a.ppm"},
      {"vortenix-auto --frames 300 --picture F/a.png", "a.png"},
      {"vortenix-auto --frames 300 --picture F/keep.ppm", "keep.ppm"},
      {"vortenix-auto --frames 30 --icon 256 --picture F/icon.png", "icon.png"},
      {"vortenix-auto --frames 300 --record F/a.gif", "a.gif"},
      {"vortenix-auto --frames 300 --record F/keep.gif", "keep.gif"},
      {"vortenix-auto --frames 300 --record F/a.webp", "a.webp"},
  };
  return all;
}

std::string with_folder(std::string arguments, const std::string& folder) {
  for (std::size_t at = arguments.find("F/"); at != std::string::npos;
       at = arguments.find("F/", at)) {
    arguments.replace(at, 1, folder);
    at += folder.size();
  }
  return arguments;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The files the cases must leave as they are.
const std::string keep_ppm = "P6\n1 1\n255\n\x01\x02\x03";
const std::string keep_gif = "GIF89a kept";

void make_files_to_keep(const fs::path& folder) {
  std::ofstream(folder / "keep.ppm", std::ios::binary) << keep_ppm;
  std::ofstream(folder / "keep.gif", std::ios::binary) << keep_gif;
}

// Runs every case in folder through prefix (a shell command put before the
// simulator) and checks that it failed, said why, and changed no file.
void expect_nothing_written(const fs::path& folder, const std::string& prefix,
                            const std::string& reason) {
  const std::vector<std::string> before = names_in(folder);
  for (const Case& c : cases()) {
    const std::string arguments = with_folder(c.arguments, folder.string());
    const test::CommandResult run = test::run_command(
        prefix + test::shell_quoted(VORTENIX_SIM_PATH) + " " + arguments + " 2>&1");
    EXPECT_EQ(run.status, 2) << arguments << ": " << run.output;
    EXPECT_NE(run.output.find((folder / c.file).string() + ": " + reason), std::string::npos)
        << arguments << ": " << run.output;
    EXPECT_EQ(names_in(folder), before) << arguments;
    EXPECT_EQ(test::read_file(folder / "keep.ppm"), keep_ppm) << arguments;
    EXPECT_EQ(test::read_file(folder / "keep.gif"), keep_gif) << arguments;
  }
}

TEST(SimFullDisk, NothingIsWrittenOnAFullTmpfs) {
  const test::ScratchFolder scratch;
  const fs::path folder = scratch.path() / "F";
  fs::create_directory(folder);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (not root, or not allowed)";
  }
  make_files_to_keep(folder);
  {
    // Filled up to the last block, after the files to keep.
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
      filler.flush();
    }
  }
  expect_nothing_written(folder, "", "No space left on device");
  EXPECT_EQ(::umount2(folder.c_str(), MNT_DETACH), 0);
}

TEST(SimFullDisk, NothingIsWrittenWhenWritesFail) {
  const test::ScratchFolder scratch;
  make_files_to_keep(scratch.path());
  // Files may not grow beyond 512 bytes: writing fails part of the way.
  expect_nothing_written(scratch.path(), "trap '' XFSZ; ulimit -f 1; ", "File too large");
}

}  // namespace
}  // namespace vtx
