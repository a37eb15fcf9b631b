#include "io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace trellune {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) {
  return std::strerror(error ? error : EIO);
}

// 1048576 as "1,048,576", as the program's messages write sizes.
std::string Count(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), ",");
  return digits;
}

// What a file that is not a regular file is, in the user's words.
std::string NotRegular(mode_t mode) {
  if (S_ISFIFO(mode)) return "it is a named pipe (FIFO), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

[[noreturn]] void Refuse(const fs::path& path, mode_t mode) {
  if (S_ISDIR(mode))
    throw FileError("Cannot read " + path.string() + ": it is a folder", "it is a folder");
  const std::string why = NotRegular(mode);
  throw FileError("Cannot open " + path.string() + ": " + why, why);
}

// Reads from a descriptor until its end or `maxBytes`.
std::vector<std::uint8_t> ReadUpTo(int fd, std::size_t maxBytes, const std::string& name) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  while (bytes.size() < maxBytes) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, maxBytes - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = Reason(errno);
      throw FileError("Cannot read " + name + ": " + why, why);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

}  // namespace

RegularFile::RegularFile(const fs::path& path) : path_(path) {
  // Looked at first, so that a device is never even opened (opening some has effects of its
  // own); the descriptor is looked at again, since the name may change in between. O_NONBLOCK
  // makes opening a named pipe return at once instead of waiting for a writer; it changes
  // nothing for a regular file.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) Refuse(path, st.st_mode);
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    const std::string why = Reason(errno);
    throw FileError("Cannot open " + path.string() + ": " + why, why);
  }
  if (::fstat(fd_, &st) != 0) {
    const std::string why = Reason(errno);
    ::close(fd_);
    throw FileError("Cannot open " + path.string() + ": " + why, why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    Refuse(path, st.st_mode);
  }
  size_ = std::uint64_t(st.st_size);
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::uint8_t> RegularFile::ReadPrefix(std::size_t maxBytes) {
  if (::lseek(fd_, 0, SEEK_SET) < 0) {
    const std::string why = Reason(errno);
    throw FileError("Cannot read " + path_.string() + ": " + why, why);
  }
  return ReadUpTo(fd_, maxBytes, path_.string());
}

std::vector<std::uint8_t> RegularFile::ReadAll(std::size_t maxBytes) {
  auto tooLarge = [&] {
    const std::string why =
        "it is larger than the " + Count(maxBytes) + " bytes such a file can have";
    return FileError("Cannot read " + path_.string() + ": " + why, why);
  };
  if (size_ > maxBytes) throw tooLarge();
  // One byte more than allowed tells a file that grew since it was opened.
  std::vector<std::uint8_t> bytes = ReadPrefix(maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1);
  if (bytes.size() > maxBytes) throw tooLarge();
  return bytes;
}

std::vector<std::uint8_t> ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
  return RegularFile(path).ReadAll(maxBytes);
}

std::vector<std::uint8_t> ReadFilePrefix(const fs::path& path, std::size_t maxBytes) {
  return RegularFile(path).ReadPrefix(maxBytes);
}

std::vector<std::uint8_t> ReadStandardInput(std::size_t maxBytes) {
  return ReadUpTo(STDIN_FILENO, maxBytes, "standard input");
}

namespace {

[[noreturn]] void WriteFailed(const fs::path& path, int error) {
  const std::string why = Reason(error);
  throw FileError("Cannot write " + path.string() + ": " + why, why);
}

[[noreturn]] void WriteToFolder(const fs::path& path) {
  throw FileError("Cannot write " + path.string() + ": it is a folder", Reason(EISDIR));
}

// Writes every byte to an open descriptor; 0, or the errno of the failure.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= std::size_t(n);
  }
  return 0;
}

// Devices and pipes (/dev/stdout, a FIFO) cannot be replaced by renaming: they are written
// in place, through the path as given so that /dev/stdout reaches the pipe it stands for.
// Opened without blocking, so a named pipe nobody reads fails at once (ENXIO) instead of
// waiting for a reader; the writes themselves then block as usual.
void WriteDirectly(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_APPEND | O_NONBLOCK | O_NOCTTY);
  struct stat st {};
  if (fd < 0 && errno == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    const std::string why = "it is a named pipe (FIFO) that nothing reads";
    throw FileError("Cannot write " + path.string() + ": " + why, why);
  }
  if (fd < 0) WriteFailed(path, errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int error = errno;
    ::close(fd);
    WriteFailed(path, error);
  }
  const int error = WriteAll(fd, bytes);
  ::close(fd);
  if (error) WriteFailed(path, error);
}

// The file a path names once its links are followed; a link whose target does not exist yet
// names that target, so the file is made where the link points and the link stays. Links
// that never end (a loop the caller could not see, such as a dangling link's target being
// made a link back) are refused as the system refuses them.
fs::path FollowLinks(const fs::path& target) {
  std::error_code ec;
  fs::path path = target;
  for (int hops = 0; fs::is_symlink(path, ec); ++hops) {
    if (hops == 40) WriteFailed(target, ELOOP);
    fs::path next = fs::read_symlink(path, ec);
    if (ec) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

// The permission bits a new file gets: 0666 less the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes a new temporary file beside `path` and renames it over `path`. The temporary file is
// made exclusively under a fresh short name, so no planted file or link is ever written
// through, and a long target name never makes a too-long one. `old`, when given, is the file
// replaced: the new one keeps its permission bits (and its owner, where that is allowed).
void WriteBesideAndRename(const fs::path& path, std::span<const std::uint8_t> bytes,
                          const struct stat* old) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : ".";
  std::string name = (dir / ".trellune-XXXXXX").string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) WriteFailed(path, errno);
  const fs::path temp = name;
  auto fail = [&](int error) {
    ::close(fd);
    std::error_code ignored;
    fs::remove(temp, ignored);
    WriteFailed(path, error);
  };
  if (old) {
    if (::fchmod(fd, old->st_mode & 07777) != 0) fail(errno);
    [[maybe_unused]] int ignored = ::fchown(fd, old->st_uid, old->st_gid);
  } else if (::fchmod(fd, NewFileMode()) != 0) {
    fail(errno);
  }
  if (const int error = WriteAll(fd, bytes)) fail(error);
  // The data is on the disk before the name points at it.
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    std::error_code ignored;
    fs::remove(temp, ignored);
    WriteFailed(path, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::error_code ignored;
    fs::remove(temp, ignored);
    WriteFailed(path, error);
  }
  // And so is the new name.
  if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

void WriteFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  const auto shown = fs::status(target, ec);
  // A target that does not exist yet is made; one that cannot be looked at (links that form a
  // loop, a folder that may not be entered) is not written, and no link is replaced.
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw FileError("Cannot write " + target.string() + ": " + ec.message(), ec.message());
  if (fs::is_directory(shown)) WriteToFolder(target);
  // The names of an open descriptor (standard output) are written in place even when the
  // descriptor is a regular file: the file the shell opened must receive the bytes.
  const std::string given = target.string();
  const bool descriptor = given == "/dev/stdout" || given == "/dev/stderr" ||
                          given.starts_with("/dev/fd/") || given.starts_with("/proc/self/fd/");
  if (descriptor || (fs::exists(shown) && !fs::is_regular_file(shown)))
    return WriteDirectly(target, bytes);

  const fs::path path = FollowLinks(target);
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  WriteBesideAndRename(path, bytes, replacing ? &old : nullptr);
}

void ReplaceFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  // Looked at, not followed: only a regular file's bits are kept; whatever else has the name
  // (a link, a pipe) is replaced. A folder cannot be.
  struct stat old {};
  const bool found = ::lstat(path.c_str(), &old) == 0;
  if (found && S_ISDIR(old.st_mode)) WriteToFolder(path);
  WriteBesideAndRename(path, bytes, found && S_ISREG(old.st_mode) ? &old : nullptr);
}

}  // namespace trellune
