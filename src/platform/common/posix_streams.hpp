// Standard input and output of a POSIX process, as the run-time sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/host.hpp"

namespace vtx {

// Whether a read of standard input gives way to a stop signal.
enum class StopSignalCheck : std::uint8_t {
  Off,           // reads wait as long as the input gives nothing
  WhileReading,  // a stop signal received before or during a read ends it
};

// Standard streams whose input a host can wait for in slices, so that it
// can look at other things (a stop request, the picture) while it waits.
class PollableStreams : public StandardStreams {
 public:
  // Whether standard input has a byte (or its end) to read at once,
  // waiting up to timeout_ms for it.
  virtual bool input_ready(int timeout_ms) = 0;
};

class PosixStreams final : public PollableStreams {
 public:
  // The input is read in blocks of this size into one buffer, made here.
  static constexpr std::size_t input_block_bytes = std::size_t{64} * 1024;

  // Records once whether each handle is a terminal: the console. With
  // StopSignalCheck::WhileReading, a stop signal received before or while
  // standard input is read makes read_input_byte return input_stopped
  // (within 100 ms while the read waits).
  explicit PosixStreams(StopSignalCheck stop_check = StopSignalCheck::Off);

  bool input_is_console() const override { return input_console_; }
  bool output_is_console() const override { return output_console_; }
  // A read that fails ends in input_failed, except on a closed standard
  // input (no input at all), which counts as its end.
  int read_input_byte() override;
  ErrorCode write_output(std::string_view bytes) override;
  void write_error(std::string_view bytes) override;
  // True at once while the block holds bytes not yet handed out.
  bool input_ready(int timeout_ms) override;

  // The system's error number of the read that gave input_failed.
  int input_error_number() const { return input_error_number_; }

 private:
  // Reads the next block and returns its first byte, or input_ended,
  // input_stopped or input_failed.
  int read_block();

  bool input_console_;
  bool output_console_;
  StopSignalCheck stop_check_;
  std::unique_ptr<std::uint8_t[]> block_;
  std::size_t block_size_ = 0;  // bytes in the block
  std::size_t block_next_ = 0;  // the next byte to hand out
  int input_error_number_ = 0;
};

}  // namespace vtx
