// Files written beside their destination and renamed into place.
#include "platform/record/replacing_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace vtx {

std::string error_text(int error_number, const char* fallback) {
  return error_number != 0 ? std::strerror(error_number) : fallback;
}

namespace {

// The folder and the name of path ("." for a bare name).
std::pair<std::string, std::string> split_path(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  if (open_) discard();
}

bool ReplacingFile::open(const std::string& path, ExistingFile existing) {
  if (open_) discard();
  path_ = path;
  temporary_.clear();
  reason_.clear();
  existing_ = existing;

  struct stat status {};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  if (exists && existing == ExistingFile::Keep) {
    reason_ = error_text(EEXIST);
    return false;
  }
  if (exists && !S_ISREG(status.st_mode)) {
    // A device or a pipe takes the bytes as they come; nothing to rename.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) {
      reason_ = error_text(errno);
      return false;
    }
    open_ = true;
    return true;
  }
  // A link is followed: the file it names is the one replaced.
  std::string destination = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (!error) destination = target.string();
  }
  const auto [dir, name] = split_path(destination);
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = dir + "/." + name + "." + std::to_string(::getpid()) + "-" +
                 std::to_string(stamp) + "-" + std::to_string(attempt) + ".part";
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    reason_ = error_text(errno);
    temporary_.clear();
    return false;
  }
  // A replaced file keeps its permissions.
  if (exists) ::fchmod(fd_, status.st_mode & 07777);
  open_ = true;
  return true;
}

int ReplacingFile::release_descriptor() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::FILE* ReplacingFile::stream() {
  if (!stream_ && fd_ >= 0) {
    stream_ = ::fdopen(fd_, "wb");
    if (stream_) fd_ = -1;
  }
  return stream_;
}

bool ReplacingFile::commit() {
  if (!open_) return false;
  int error = 0;
  if (stream_) {
    if (std::fflush(stream_) != 0) error = errno;
    if (error == 0 && !temporary_.empty() && ::fsync(::fileno(stream_)) != 0) error = errno;
    if (std::fclose(stream_) != 0 && error == 0) error = errno;
    stream_ = nullptr;
  } else if (fd_ >= 0) {
    if (!temporary_.empty() && ::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
  } else if (!temporary_.empty()) {
    // Closed by the library it was handed to: its bytes are made safe
    // through a descriptor of its own.
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) error = errno;
    if (fd >= 0) ::close(fd);
  }
  if (error == 0 && !put_in_place()) error = errno;
  if (error != 0) {
    fail(error);
    return false;
  }
  open_ = false;
  return true;
}

bool ReplacingFile::put_in_place() {
  if (temporary_.empty()) return true;
  std::string destination = path_;
  struct stat link {};
  if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path_, error);
    if (!error) destination = target.string();
  }
  if (existing_ == ExistingFile::Keep) {
    // A hard link fails on a file made at the destination meanwhile; a
    // file system without links gets the look and the rename.
    if (::link(temporary_.c_str(), destination.c_str()) == 0) {
      ::unlink(temporary_.c_str());
      temporary_.clear();
      return true;
    }
    if (errno == EEXIST || ::access(destination.c_str(), F_OK) == 0) {
      errno = EEXIST;
      return false;
    }
  }
  if (::rename(temporary_.c_str(), destination.c_str()) != 0) return false;
  temporary_.clear();
  return true;
}

void ReplacingFile::discard() {
  if (stream_) std::fclose(stream_);
  if (fd_ >= 0) ::close(fd_);
  stream_ = nullptr;
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  open_ = false;
}

void ReplacingFile::fail(int error_number, const std::string& text) {
  reason_ = error_number != 0 ? error_text(error_number) : text;
  discard();
}

std::string write_whole_file(const std::string& path, ExistingFile existing,
                             const std::function<bool(std::FILE*)>& write) {
  ReplacingFile file;
  if (!file.open(path, existing)) return file.failure_reason();
  std::FILE* stream = file.stream();
  if (!stream) {
    file.fail(errno);
    return file.failure_reason();
  }
  errno = 0;
  if (!write(stream)) {
    // A stream's write error keeps its errno; a library's own refusal has none.
    file.fail(errno, "the picture could not be encoded");
    return file.failure_reason();
  }
  if (!file.commit()) return file.failure_reason();
  return {};
}

}  // namespace vtx
