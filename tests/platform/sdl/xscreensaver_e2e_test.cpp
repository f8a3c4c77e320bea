// The hack under Debian's real XScreenSaver on a virtual X display: with
// the hack in its settings, xscreensaver-command -activate shows the mesh
// on the screen and -deactivate leaves no hack process. XScreenSaver
// launches no hack as root, so it runs as a user of its own (made here
// when missing, which needs root, and removed again at the end). Skipped when XScreenSaver,
// useradd, runuser or the X tools are not installed, or the test is not root.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/png_file.hpp"

namespace vtx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::ChildProcess;
using test::find_in_path;

constexpr const char* hack_user = "vortenix-saver-test";

// Whether a process runs whose command line starts with program.
bool process_running(const std::string& program) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline");
    std::string first;
    std::getline(in, first, '\0');
    if (first == program) return true;
  }
  return false;
}

class XScreenSaverEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making the hack's user needs root";
    for (const char* tool :
         {"Xvfb", "import", "xscreensaver", "xscreensaver-command", "runuser", "useradd"}) {
      std::optional<std::string> path = find_in_path(tool);
      if (!path && std::string(tool) == "useradd") path = "/usr/sbin/useradd";
      if (!path && std::string(tool) == "runuser") path = "/usr/sbin/runuser";
      if (!path || ::access(path->c_str(), X_OK) != 0) {
        GTEST_SKIP() << tool << " is not installed";
      }
      tools_.push_back(*path);
    }
    if (!::getpwnam(hack_user)) {
      if (run({tools_[5], "--no-create-home", "--shell", "/usr/sbin/nologin", hack_user}) != 0) {
        GTEST_SKIP() << "the user " << hack_user << " cannot be made";
      }
      user_made_ = true;
    }
    const passwd* user = ::getpwnam(hack_user);
    ASSERT_NE(user, nullptr);

    char pattern[] = "/tmp/vortenix-xscreensaver-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // A copy the user can run whatever the build folder's permissions, at
    // a path of this test's own, by which its process is found.
    hack_ = dir_ + "/vortenix-saver";
    fs::copy_file(std::string(VORTENIX_BIN_DIR) + "/vortenix-saver", hack_);
    const std::string home = dir_ + "/home";
    fs::create_directory(home);
    std::ofstream settings(home + "/.xscreensaver");
    // One hack, at once, no fading, no lock.
    settings << "mode: one\nselected: 0\nlock: False\nsplash: False\nfade: False\n"
                "unfade: False\ntimeout: 0:30:00\nprograms: "
             << hack_ << " -root \\n\\\n\n";
    settings.close();
    ASSERT_EQ(::chown(home.c_str(), user->pw_uid, user->pw_gid), 0);
    ASSERT_EQ(::chown((home + "/.xscreensaver").c_str(), user->pw_uid, user->pw_gid), 0);

    const std::optional<std::string> display = test::start_virtual_display(
        xvfb_, tools_[0], "800x600x24", {"PATH=/usr/bin:/bin"}, dir_ + "/xvfb.log");
    ASSERT_TRUE(display) << "the virtual display did not start";
    display_ = *display;
    ASSERT_TRUE(
        daemon_.start({tools_[4], "-u", hack_user, "--", "env", "HOME=" + home,
                       "DISPLAY=" + display_, "PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=0",
                       "SDL_AUDIODRIVER=dummy", tools_[2], "--no-splash"},
                      {"PATH=/usr/bin:/bin"}, dir_ + "/xscreensaver.log"));
  }

  void TearDown() override {
    if (!display_.empty()) command("-exit");
    daemon_.kill_group();
    xvfb_.kill_group();
    // The machine keeps no user of the test's own.
    if (user_made_) {
      std::optional<std::string> userdel = find_in_path("userdel");
      if (!userdel) userdel = "/usr/sbin/userdel";
      EXPECT_EQ(run({*userdel, hack_user}), 0) << "the user " << hack_user << " stays";
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  int run(const std::vector<std::string>& args, std::chrono::milliseconds limit = 10s) {
    ChildProcess child;
    if (!child.start(args, {"PATH=/usr/bin:/bin", "DISPLAY=" + display_},
                     dir_.empty() ? "/dev/null" : dir_ + "/tool.log")) {
      return -1;
    }
    const std::optional<int> status = child.wait_for(limit);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

  int command(const std::string& what) { return run({tools_[3], what}); }

  std::optional<test::RgbImage> screen() {
    const std::string path = dir_ + "/screen.png";
    if (run({tools_[1], "-window", "root", path}) != 0) return std::nullopt;
    return test::read_png_file(path);
  }

  std::string log() const {
    std::ifstream in(dir_ + "/xscreensaver.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  bool user_made_ = false;          // the test made hack_user, and removes it
  std::vector<std::string> tools_;  // Xvfb, import, xscreensaver, its command, runuser, useradd
  std::string dir_;
  std::string hack_;
  std::string display_;
  ChildProcess xvfb_;
  ChildProcess daemon_;
};

TEST_F(XScreenSaverEndToEnd, ActivatingShowsTheMeshAndDeactivatingLeavesNoHack) {
  // The daemon answers once it is ready.
  const auto ready_by = Clock::now() + 15s;
  while (command("-time") != 0) {
    ASSERT_LT(Clock::now(), ready_by) << log();
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(command("-activate"), 0);
  // The mesh on the screen: many pixels in many of the 16 colours.
  bool seen = false;
  std::size_t drawn = 0;
  std::set<std::uint32_t> colours;
  const auto shown_by = Clock::now() + 15s;
  while (!seen && Clock::now() < shown_by) {
    std::this_thread::sleep_for(500ms);
    const std::optional<test::RgbImage> shot = screen();
    if (!shot) continue;
    drawn = 0;
    colours.clear();
    for (int y = 0; y < shot->height; ++y) {
      for (int x = 0; x < shot->width; ++x) {
        const std::uint32_t c = shot->at(x, y);
        if (c == 0) continue;
        ++drawn;
        colours.insert(c);
      }
    }
    seen = drawn > 800u * 600u / 20 && colours.size() >= 6;
  }
  EXPECT_TRUE(seen) << drawn << " pixels drawn in " << colours.size() << " colours; log:\n"
                    << log();
  EXPECT_TRUE(process_running(hack_));

  ASSERT_EQ(command("-deactivate"), 0);
  const auto ended_by = Clock::now() + 5s;
  while (process_running(hack_) && Clock::now() < ended_by) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(process_running(hack_)) << "the hack is still running";
}

}  // namespace
}  // namespace vtx
