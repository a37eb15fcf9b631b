// Reading and writing local files, the one way the program does it. Files named by a user or
// found in a folder are read only when they are regular files, opened without ever blocking
// (a named pipe, a device) and read within a cap for their kind; files are written through a
// temporary file that is renamed over the target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace trellune {

// A local file could not be read or written; what() names the file and the reason.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}
  // The reason alone, without the file's name ("No space left on device"), where the message
  // was built around one; else empty.
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// The cap of a read that names none: more than any file of the program's own formats.
inline constexpr std::size_t kDefaultReadLimit = 16u << 20;

// A regular file open for reading. Opening never blocks and opens nothing else: a folder, a
// named pipe, a device or a socket (also behind a link) is refused with a FileError that
// names the file ("Cannot open X: it is a named pipe (FIFO), not a regular file").
class RegularFile {
 public:
  explicit RegularFile(const std::filesystem::path& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  int Descriptor() const { return fd_; }
  // The size when it was opened.
  std::uint64_t Size() const { return size_; }
  // Hands the descriptor over to the caller, who closes it.
  int Release() { return std::exchange(fd_, -1); }
  // Up to `maxBytes` from the start: for formats that use no more than that.
  std::vector<std::uint8_t> ReadPrefix(std::size_t maxBytes);
  // All of it; a file larger than `maxBytes` is refused, never cut.
  std::vector<std::uint8_t> ReadAll(std::size_t maxBytes);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The whole of a regular file of at most `maxBytes`; FileError otherwise.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path,
                                        std::size_t maxBytes = kDefaultReadLimit);

// The first `maxBytes` bytes of a regular file (all of it when shorter), for formats that can
// use no more than that: a huge file is never loaded whole.
std::vector<std::uint8_t> ReadFilePrefix(const std::filesystem::path& path, std::size_t maxBytes);

// Standard input up to its end or `maxBytes`, whichever comes first ("-" on the command line).
std::vector<std::uint8_t> ReadStandardInput(std::size_t maxBytes);

// Writes to a temporary file beside the target and renames it over the target only when
// every byte was written, so a failed write never leaves a damaged file behind. A link stays
// a link and its target is replaced; devices and pipes are written in place.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The same for a file of a folder the program keeps (the virtual phone's): the name itself is
// replaced, whatever it is, so a link planted there is replaced and never written through.
// The temporary file is made exclusively under a fresh name.
void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace trellune
