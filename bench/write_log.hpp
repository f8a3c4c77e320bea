// The picture stores of a run, recorded once and replayed as plain stores
// into a 640 x 350 byte buffer: the bound that the frame loop's own cost is
// measured against.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vortenix_bench {

// One 32-bit word a store: offset (18 bits), colour (bits 18..21) and a span
// flag (bit 22); a span's word is followed by its length.
using WriteLog = std::vector<std::uint32_t>;

struct RecordedRun {
  WriteLog log;
  double seconds = 0.0;  // the recording run itself (not a figure)
};

// Records every store into the picture made by the first `frames` frames of
// the program (start-up excluded).
RecordedRun record_frames(std::string_view program, std::uint64_t frames);

// Replays the log into buffer (224000 bytes).
inline void replay(const WriteLog& log, std::uint8_t* buffer) {
  const std::uint32_t* w = log.data();
  const std::uint32_t* end = w + log.size();
  while (w != end) {
    const std::uint32_t word = *w++;
    const std::uint32_t offset = word & 0x3FFFFu;
    const auto colour = static_cast<std::uint8_t>((word >> 18) & 15u);
    if (word & (1u << 22)) {
      const std::uint32_t count = *w++;
      std::memset(buffer + offset, colour, count);
    } else {
      buffer[offset] = colour;
    }
  }
}

}  // namespace vortenix_bench
