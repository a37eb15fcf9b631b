/*
 * Serves a simulated phone from a folder on disk. The constructor loads DIR/faults into faults_,
 * and Fault counts those planned failures down for each operation. Seem records map to files under
 * DIR/seem, volumes and phone paths map to folders under DIR/fs, and restarts, usb-mode and
 * usb-behaviour are small files in DIR itself, read through ReadOwnFile with a 64 KiB cap. The
 * read and write methods catch FileError and return nullopt or false with the reason in `why`
 * instead of throwing.
 */
#include "phone_directory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "io/file_io.h"

namespace trellune::phone {
namespace fs = std::filesystem;

namespace {

// Works on a copy, so the caller's string stays as it was.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWithIgnoringCase(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && Lower(s.substr(s.size() - suffix.size())) == Lower(suffix);
}

// The folder's own small files (faults, restarts, usb-mode) are a few bytes.
constexpr std::size_t kOwnFileLimit = 64 * 1024;

// One of the folder's own files: nullopt when there is none; FileError when it is no
// regular file of at most `limit` bytes (a named pipe there must never stop the phone).
std::optional<std::vector<std::uint8_t>> ReadOwnFile(const fs::path& path, std::size_t limit) {
  std::error_code ec;
  // A missing file is the only case treated as "none"; any other status, even a failed one, goes
  // to ReadWholeFile, which raises the FileError.
  if (fs::status(path, ec).type() == fs::file_type::not_found) return std::nullopt;
  return ReadWholeFile(path, limit);
}

}  // namespace

PhoneDirectory::PhoneDirectory(fs::path dir) : dir_(std::move(dir)) {
  LoadFaults();
}

bool PhoneDirectory::Connected() const {
  std::error_code ec;
  return fs::is_directory(dir_ / "seem", ec);
}

std::string PhoneDirectory::LoadFaults() {
  // Cleared first, so an unreadable file leaves no faults from an earlier load.
  faults_.clear();
  std::optional<std::vector<std::uint8_t>> bytes;
  try {
    bytes = ReadOwnFile(dir_ / "faults", kOwnFileLimit);
  } catch (const FileError& e) {
    return e.what();
  }
  if (!bytes) return {};
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string op, count;
    // A line with fewer than two words is skipped, and words after the count are ignored.
    if (!(words >> op >> count)) continue;
    if (count == "always") {
      // A repeated operation takes the value of its last valid line.
      faults_[op] = -1;
    } else {
      try {
        // Negative counts clamp to 0, which makes no fault. A non-number throws from stol and is
        // skipped, so any earlier line for the same operation keeps its value.
        faults_[op] = std::max(0L, std::stol(count));
      } catch (const std::exception&) {
      }
    }
  }
  return {};
}

bool PhoneDirectory::Fault(const std::string& operation) {
  auto it = faults_.find(operation);
  // Example: after "read 2", Fault("read") returns true, then true, then false; "always" (-1) is
  // never counted down.
  if (it == faults_.end() || it->second == 0) return false;
  if (it->second > 0) --it->second;
  return true;
}

std::optional<std::vector<std::uint8_t>> PhoneDirectory::ReadSeem(int seem, int record,
                                                                  std::size_t limit,
                                                                  std::string* why) const {
  // The range keeps each number within four hex digits: seem 0x0117, record 1 gives
  // "0117_0001.bin".
  if (seem < 0 || seem > 0xFFFF || record < 0 || record > 0xFFFF) {
    if (why) *why = "no such seem record";
    return std::nullopt;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%04X_%04X.bin", seem, record);
  const fs::path path = dir_ / "seem" / name;
  std::error_code ec;
  if (fs::status(path, ec).type() == fs::file_type::not_found) {
    if (why) *why = std::string("no seem record ") + name;
    return std::nullopt;
  }
  // A record holds at most `limit` bytes: the rest of a longer file is never looked at.
  try {
    return ReadFilePrefix(path, limit);
  } catch (const FileError& e) {
    if (why) *why = e.what();
    return std::nullopt;
  }
}

std::vector<char> PhoneDirectory::Volumes() const {
  std::vector<char> volumes;
  std::error_code ec;
  // On error the iterator is the end iterator, so a missing DIR/fs gives no volumes.
  for (const auto& entry : fs::directory_iterator(dir_ / "fs", ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code typeError;
    // Only one-letter lowercase folder names count: "a" does, while "A", "ab" and plain files do
    // not.
    if (name.size() == 1 && std::islower(static_cast<unsigned char>(name[0])) &&
        entry.is_directory(typeError))
      volumes.push_back(name[0]);
  }
  std::sort(volumes.begin(), volumes.end());
  return volumes;
}

bool PhoneDirectory::HasVolume(char volume) const {
  std::error_code ec;
  // The letter is checked before any path is built from it.
  return std::islower(static_cast<unsigned char>(volume)) &&
         fs::is_directory(dir_ / "fs" / std::string(1, volume), ec);
}

std::optional<fs::path> PhoneDirectory::LocalPath(const std::string& phonePath) const {
  // "/L/rest": a volume letter and a path that stays inside that volume.
  if (phonePath.size() < 3 || phonePath[0] != '/' || phonePath[2] != '/' ||
      !std::islower(static_cast<unsigned char>(phonePath[1])))
    return std::nullopt;
  // Example: "/a/x/../../b" normalizes to "../b", which the next line rejects; "/a/" leaves an
  // empty rest and is rejected too.
  const fs::path rest = fs::path(phonePath.substr(3)).lexically_normal();
  if (rest.empty() || rest.is_absolute() || *rest.begin() == "..") return std::nullopt;
  return dir_ / "fs" / std::string(1, phonePath[1]) / rest;
}

std::optional<std::vector<ListedFile>> PhoneDirectory::List(const std::string& p) const {
  // The volume letter is not checked here; HasVolume turns any letter without a folder into an
  // empty list rather than nullopt.
  if (p.size() < 4 || p[0] != '/' || p[2] != '/' || p[3] != '*') return std::nullopt;
  const char volume = p[1];
  const std::string suffix = p.substr(4);
  std::vector<ListedFile> files;
  if (!HasVolume(volume)) return files;
  const fs::path root = dir_ / "fs" / std::string(1, volume);
  std::error_code ec;
  // The first iteration error ends the listing, and the files found so far are kept.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    // Only regular files are the phone's files: a named pipe or a device is not listed.
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    const std::uintmax_t size = it->file_size(entryError);
    if (entryError) continue;
    const std::string relative = it->path().lexically_relative(root).generic_string();
    const std::string phonePath = std::string("/") + volume + "/" + relative;
    if (!suffix.empty() && !EndsWithIgnoringCase(phonePath, suffix)) continue;
    // Sizes above 32 bits clamp to 0xFFFFFFFF.
    files.push_back({phonePath, std::uint32_t(std::min<std::uintmax_t>(size, 0xFFFFFFFFu))});
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<std::vector<std::uint8_t>> PhoneDirectory::ReadFile(const fs::path& local,
                                                                  std::size_t limit,
                                                                  std::string& why) const {
  try {
    return ReadWholeFile(local, limit);
  } catch (const FileError& e) {
    why = e.what();
    return std::nullopt;
  }
}

bool PhoneDirectory::Store(const fs::path& local, const std::vector<std::uint8_t>& bytes,
                           std::string* why) const {
  auto fail = [why](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  // The folders between the volume and the file are the phone's own: one that is a link
  // would lead the file out of the phone's folder.
  const fs::path volumes = dir_ / "fs";
  fs::path at = volumes;
  // Walks each folder from the volume down to the file's parent: for DIR/fs/a/x/f it checks
  // DIR/fs/a and then DIR/fs/a/x.
  for (const fs::path& part : local.lexically_relative(volumes).parent_path()) {
    at /= part;
    std::error_code ec;
    if (fs::is_symlink(at, ec))
      return fail("Cannot write " + local.string() + ": " + at.string() +
                  " is a link, not a folder of the phone");
  }
  std::error_code ec;
  // The error code is not checked here.
  fs::create_directories(local.parent_path(), ec);
  // Written beside the file and renamed over it only when every byte reached the disk: a
  // full disk must leave the phone's file as it was, not empty.
  try {
    ReplaceFile(local, bytes);
  } catch (const FileError& e) {
    return fail(e.what());
  }
  return true;
}

bool PhoneDirectory::CountRestart(std::string& why) const {
  const fs::path path = dir_ / "restarts";
  long restarts = 0;
  try {
    // A missing file, or text that does not parse, leaves the count at 0.
    if (const auto bytes = ReadOwnFile(path, kOwnFileLimit)) {
      std::istringstream in(std::string(bytes->begin(), bytes->end()));
      in >> restarts;
    }
  } catch (const FileError& e) {
    // A read failure returns before writing, so an unreadable count is never overwritten.
    why = e.what();
    return false;
  }
  // Example: "3\n" becomes "4\n"; a negative count restarts from 1.
  const std::string text = std::to_string(std::max(0L, restarts) + 1) + "\n";
  try {
    ReplaceFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  } catch (const FileError& e) {
    why = e.what();
    return false;
  }
  return true;
}

std::optional<std::string> PhoneDirectory::OwnFileText(const std::string& name,
                                                        std::string& why) const {
  std::optional<std::vector<std::uint8_t>> bytes;
  try {
    bytes = ReadOwnFile(dir_ / name, kOwnFileLimit);
  } catch (const FileError& e) {
    why = e.what();
    return std::nullopt;
  }
  // Without the file the text is empty, not nullopt, so callers can tell "none" from a read
  // failure.
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::optional<std::string> PhoneDirectory::UsbMode(std::string& why) const {
  const std::optional<std::string> text = OwnFileText("usb-mode", why);
  if (!text) return std::nullopt;
  std::string word;
  // Keeps only the first whitespace-separated word: " modem extra\n" gives "modem", and empty text
  // gives an empty word.
  std::istringstream(*text) >> word;
  return word;
}

std::optional<std::string> PhoneDirectory::UsbBehaviour(std::string& why) const {
  return OwnFileText("usb-behaviour", why);
}

}  // namespace trellune::phone
