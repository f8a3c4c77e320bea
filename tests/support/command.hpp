// Running a shell command from a test: its exit status and what it wrote.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vtx::test {

struct CommandResult {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string output;
};

// Runs command with /bin/sh and collects its standard output (add "2>&1" to
// the command for standard error too).
inline CommandResult run_command(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The text in single quotes for the shell.
inline std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace vtx::test
