// A folder of a test's own in the system's temporary folder, removed with
// everything in it when the test is done with it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vtx::test {

class ScratchFolder {
 public:
  // "vortenix-test-XXXXXX" in the temporary folder ($TMPDIR or /tmp).
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vortenix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
      path_ = pattern;
    } else {
      ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of name inside the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace vtx::test
