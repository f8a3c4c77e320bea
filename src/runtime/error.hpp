// The reasons a run can end, and the one exception that carries a run to
// its common ending.
#pragma once

#include <cstdint>
#include <exception>

namespace vtx {

// Why the program is ending. 1 to 255 are run-time error numbers; larger
// values name a message of their own. Any 16-bit value may occur (an
// unlisted run-time error number shows as "Unprintable error").
enum class ErrorCode : std::uint16_t {
  None = 0,
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  DivisionByZero = 11,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  StringFormulaTooComplex = 16,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  DeviceIoError = 57,
  InputPastEndOfFile = 62,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  UnprintableError = 255,
  Break = 0x800D,
  StringSpaceCorrupt = 0x9000,
  OutOfStackSpace = 0x9007,
  RequiresNewerSystem = 0x9800,
  StartupOutOfMemory = 0x9802,
};

// The place of the failing call in the main flow, shown as "SSSS:OOOO".
struct ErrorLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// Thrown by end_program, by a failing service and by the break; caught only
// by the common ending of start_program. A code of None is an orderly end.
class ProgramEnd : public std::exception {
 public:
  explicit ProgramEnd(ErrorCode code) : code_(code) {}
  // An end at a known place of the main flow.
  ProgramEnd(ErrorCode code, ErrorLocation location)
      : code_(code), location_(location), has_location_(true) {}
  // The orderly end the host asked for, with the exit status it wants.
  static ProgramEnd asked_by_host(int status) {
    ProgramEnd end(ErrorCode::None);
    end.host_exit_status_ = status;
    return end;
  }

  ErrorCode code() const { return code_; }
  const ErrorLocation& location() const { return location_; }
  bool has_location() const { return has_location_; }

  // The main flow stamps the place of its failing call; the first stamp wins.
  void stamp_location(ErrorLocation location) {
    if (!has_location_) {
      location_ = location;
      has_location_ = true;
    }
  }

  // The host may ask for an exit status of its own (a signal: 128 + n).
  int host_exit_status() const { return host_exit_status_; }
  void set_host_exit_status(int status) { host_exit_status_ = status; }

  const char* what() const noexcept override { return "program end"; }

 private:
  ErrorCode code_;
  ErrorLocation location_{};
  bool has_location_ = false;
  int host_exit_status_ = -1;
};

// A failing service stops the run with this. Never returns.
[[noreturn]] inline void raise_fatal_error(ErrorCode code) {
  throw ProgramEnd(code);
}

}  // namespace vtx
