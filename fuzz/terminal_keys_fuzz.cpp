// Fuzz target: the terminal's key parser on bytes as a pty hands them over,
// in chunks at random times. Every byte is decided once its wait is over
// (nothing stays pending past the deadline), no byte gives more than one
// key, and bytes that arrive together give the same keys however the reads
// cut them.
//
// Input: chunks of [length byte][milliseconds since the chunk before][bytes].
#include <vector>

#include "fuzz_support.hpp"
#include "platform/terminal/key_parser.hpp"

namespace {

using namespace vtx;

struct Chunk {
  std::string_view bytes;
  std::int64_t at_ms = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  std::vector<Chunk> chunks;
  std::int64_t now_ms = 0;
  while (in.left() > 0 && chunks.size() < 256) {
    const std::size_t length = in.take<std::uint8_t>();
    now_ms += in.take<std::uint8_t>();
    chunks.push_back({in.take_bytes(length), now_ms});
  }

  KeyParser parser;
  std::vector<KeyEvent> keys;
  std::size_t bytes = 0;
  for (const Chunk& chunk : chunks) {
    // A wait that ran out before this chunk came is decided first, as the
    // terminal loop does.
    if (const auto deadline = parser.deadline(); deadline && *deadline <= chunk.at_ms) {
      parser.expire(*deadline, keys);
    }
    parser.push(chunk.bytes, chunk.at_ms, keys);
    bytes += chunk.bytes.size();
    if (const auto deadline = parser.deadline()) {
      fuzz::expect(*deadline >= chunk.at_ms - KeyParser::escape_wait_ms);
    }
  }
  if (const auto deadline = parser.deadline()) parser.expire(*deadline, keys);
  fuzz::expect(!parser.deadline());
  fuzz::expect(keys.size() <= bytes);

  // The same bytes read at one time, whole and cut into the chunks.
  KeyParser whole;
  KeyParser cut;
  std::string all;
  for (const Chunk& chunk : chunks) all.append(chunk.bytes);
  std::vector<KeyEvent> whole_keys;
  std::vector<KeyEvent> cut_keys;
  whole.push(all, 0, whole_keys);
  for (const Chunk& chunk : chunks) cut.push(chunk.bytes, 0, cut_keys);
  whole.expire(KeyParser::escape_wait_ms, whole_keys);
  cut.expire(KeyParser::escape_wait_ms, cut_keys);
  fuzz::expect(whole_keys == cut_keys);
  return 0;
}
