// A file written whole or not at all: the bytes go into a temporary file in
// the destination's folder, which is renamed into place only once it is
// complete. A failure (a full disk, say) leaves no part of a file behind
// and an existing file at the destination as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace vtx {

// What becomes of a file already at the destination.
enum class ExistingFile : std::uint8_t { Replace, Keep };

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // A file not committed is removed.
  ~ReplacingFile();

  // Makes the temporary file for path. With ExistingFile::Keep an existing
  // file at path makes this fail ("File exists"), as does one made there
  // before commit. A path naming something other than a regular file (a
  // device, a pipe) is written directly. False, with the reason, when the
  // file cannot be made.
  bool open(const std::string& path, ExistingFile existing = ExistingFile::Replace);

  // The file to write to, as a descriptor or a stream; the descriptor
  // may be handed over (release_descriptor) to a library that closes it.
  int descriptor() const { return fd_; }
  int release_descriptor();
  // A stream on the descriptor, made on first use; null when none can be.
  std::FILE* stream();

  // Flushes, closes and puts the file in place. False, with the reason,
  // when any of it fails; the temporary file is then removed.
  bool commit();
  // Removes the temporary file.
  void discard();

  // Sets the reason of a failure found by the writer (errno's text when
  // error_number is not 0, else text), and discards the file.
  void fail(int error_number, const std::string& text = "unknown error");

  const std::string& path() const { return path_; }
  const std::string& failure_reason() const { return reason_; }

 private:
  bool put_in_place();

  std::string path_;
  std::string temporary_;  // empty when writing directly
  std::string reason_;
  ExistingFile existing_ = ExistingFile::Replace;
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  bool open_ = false;
};

// Writes the file at path whole through write, which returns false when
// it fails (errno set, or not). Empty when it was written, else why not,
// in the system's words ("No space left on device").
std::string write_whole_file(const std::string& path, ExistingFile existing,
                             const std::function<bool(std::FILE*)>& write);

// errno's text for error_number, or fallback when it is 0.
std::string error_text(int error_number, const char* fallback = "unknown error");

}  // namespace vtx
