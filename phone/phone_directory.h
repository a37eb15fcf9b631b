// The folder a simulated phone lives in (docs/virtual-phone.md): its seems, its volumes and
// files, its restart count and the faults it is told to make. The virtual phone answers the
// phone-access operations from it, and the simulated USB device answers the protocol from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trellune::phone {

struct ListedFile {
  std::string path;  // "/a/mobile/system/mma_ucp"
  std::uint32_t size = 0;
  bool operator<(const ListedFile& o) const { return path < o.path; }
};

class PhoneDirectory {
 public:
  explicit PhoneDirectory(std::filesystem::path dir);

  const std::filesystem::path& Dir() const { return dir_; }
  // The phone is plugged in while DIR/seem exists.
  bool Connected() const;

  // Reads DIR/faults again: "OPERATION COUNT" or "OPERATION always" per line. A missing file
  // makes no faults; one that cannot be read (not a regular file, larger than 64 KiB) makes
  // none either and is the problem returned, naming it.
  std::string LoadFaults();
  // Whether this call of `operation` is to fail; counts one failure off.
  bool Fault(const std::string& operation);

  // Record `record` of seem `seem` (at most `limit` bytes); nullopt when there is none or it
  // cannot be read, with `why` set.
  std::optional<std::vector<std::uint8_t>> ReadSeem(int seem, int record, std::size_t limit,
                                                    std::string* why = nullptr) const;
  // The volume letters, in order.
  std::vector<char> Volumes() const;
  bool HasVolume(char volume) const;
  // The local file of a phone path "/L/rest"; nullopt for a path outside the volumes.
  std::optional<std::filesystem::path> LocalPath(const std::string& phonePath) const;
  // The files "/L/*" or "/L/*SUFFIX" (suffix in any letter case) matches, in path order;
  // nullopt for another pattern.
  std::optional<std::vector<ListedFile>> List(const std::string& pattern) const;
  // A phone file's content, when it is a regular file of at most `limit` bytes; nullopt with
  // `why` otherwise.
  std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& local,
                                                    std::size_t limit, std::string& why) const;
  // Replaces a file's content (creating its folders); false, with `why`, when it cannot. The
  // new content is written to a fresh file beside it, made exclusively, and renamed over it:
  // no link in the folder is ever written through.
  bool Store(const std::filesystem::path& local, const std::vector<std::uint8_t>& bytes,
             std::string* why = nullptr) const;
  // Counts one restart up in DIR/restarts; false, with `why`, when it cannot be recorded.
  bool CountRestart(std::string& why) const;
  // The word in DIR/usb-mode ("modem"), empty without the file; nullopt, with `why`, when it
  // cannot be read.
  std::optional<std::string> UsbMode(std::string& why) const;
  // The text of DIR/usb-behaviour, empty without the file; nullopt, with `why`, when it
  // cannot be read.
  std::optional<std::string> UsbBehaviour(std::string& why) const;

 private:
  // One of the folder's own small files as text, empty when there is none.
  std::optional<std::string> OwnFileText(const std::string& name, std::string& why) const;

  std::filesystem::path dir_;
  std::map<std::string, long> faults_;  // remaining failures; -1 = always
};

}  // namespace trellune::phone
