// run.sh as a user calls it: arguments it does not take are refused before
// anything is built, the program runs where run.sh was called, and the web
// server says in one line that its port is taken, naming a free one.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/command.hpp"

namespace vtx {
namespace {

const std::string source_dir = VORTENIX_SOURCE_DIR;

TEST(RunScript, RefusesWhatItDoesNotTakeBeforeBuilding) {
  const struct {
    const char* arguments;
    const char* line;
  } cases[] = {
      {"nosuch",
       "run.sh: unknown program nosuch (it runs vortenix, vortenix-auto, vortenix-fill "
       "or web)\n"},
      {"web --port", "run.sh: --port takes a port number from 1 to 65535\n"},
      {"web --port 0", "run.sh: --port takes a port number from 1 to 65535\n"},
      {"web --port 65536", "run.sh: --port takes a port number from 1 to 65535\n"},
      {"web --port 80x", "run.sh: --port takes a port number from 1 to 65535\n"},
      {"web --bind 0.0.0.0", "run.sh: web takes only --port N, not --bind\n"},
  };
  for (const auto& c : cases) {
    const test::CommandResult run =
        test::run_command(source_dir + "/run.sh " + c.arguments + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_TRUE(run.output.starts_with(std::string(c.line) + "usage: ")) << run.output;
  }
}

// The program runs in the folder run.sh was called from (its screenshots
// go there), with the arguments after its name. A copy of run.sh in a
// scratch project whose set-up, build tool and program only say where and
// with what they ran.
TEST(RunScript, StartsTheProgramWhereItWasCalledWithItsArguments) {
  char pattern[] = "/tmp/vortenix-run-sh-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  const std::filesystem::path project = root / "project";
  std::filesystem::create_directories(project / "tools");
  std::filesystem::create_directories(project / "build" / "app");
  std::filesystem::create_directories(root / "bin");
  std::filesystem::create_directories(root / "elsewhere");
  std::filesystem::copy_file(source_dir + "/run.sh", project / "run.sh");
  const auto script = [](const std::filesystem::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  };
  script(project / "tools" / "setup.sh", "exit 0");
  script(root / "bin" / "cmake", "exit 0");
  std::ofstream(project / "build" / "app" / "CMakeCache.txt").flush();
  script(project / "build" / "app" / "vortenix-auto", "echo \"in $PWD with $*\"");
  const test::CommandResult run = test::run_command(
      "cd " + (root / "elsewhere").string() + " && PATH=" + (root / "bin").string() +
      ":$PATH ../project/run.sh vortenix-auto --speed 30 2>&1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "in " + (root / "elsewhere").string() + " with --speed 30\n");
  std::filesystem::remove_all(root);
}

TEST(RunScript, ATakenPortIsOneLineNamingAFreeOne) {
  if (test::run_command("command -v python3 >/dev/null").status != 0) {
    GTEST_SKIP() << "python3 is missing";
  }
  // A port of the system's choosing, held for the test's length.
  const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(taken, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(taken, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));

  const test::CommandResult run = test::run_command(
      "python3 " + source_dir + "/tools/serve_web.py " + port + " " + source_dir + " 2>&1");
  ::close(taken);
  EXPECT_EQ(run.status, 1);
  const std::string line =
      "run.sh: port " + port + " on 127.0.0.1 is in use; try ./run.sh web --port ";
  EXPECT_TRUE(run.output.starts_with(line)) << run.output;
  EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
}

}  // namespace
}  // namespace vtx
