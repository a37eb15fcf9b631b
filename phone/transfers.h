// Moving files between the phone and the local disk: the menu file and the installed-MIDlet
// list to local working files (the stock menu into memory), the menu back to the phone, the
// picture list, the restart.
// Every phone file moves in one File_Read or File_Write of at most 65,535 bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "phone_link.h"

namespace trellune::phone {

inline constexpr const char* kMenuPath = "/a/mobile/system/mma_ucp";
// The stock menu, in the menu's own format: the one a master reset brings back. Not every
// phone has one.
inline constexpr const char* kStockMenuPath = "/a/mobile/system/mma_dcp";
inline constexpr const char* kJ2mestPaths[] = {"/a/mobile/kjava/J2MEST",
                                               "/a/mobile/kjava/installed/J2MEST"};
constexpr int kOpenAttempts = 10;  // File_Create and File_CountEx tries
constexpr int kRetryPauseMs = 300;
constexpr int kMaxListEntries = 100000;  // a larger count is taken for a failure

// How a transfer ended: done, or why not in the user's words (the texts the window shows in
// its error box), and whether the phone had gone meanwhile.
struct TransferResult {
  std::string error;  // empty: done
  bool phoneGone = false;
  explicit operator bool() const { return error.empty(); }
};

// The phone's menu and installed-MIDlet list copied to local files, its stock menu read. The
// menu is what counts; once it is copied, a stock menu or a MIDlet list that could not be read
// is only a warning.
struct PhoneFilesRead {
  TransferResult menu;
  TransferResult midlets;  // done also when the phone has no list
  // The phone's mma_dcp, when it has one and it was read.
  std::optional<std::vector<std::uint8_t>> stock;
  TransferResult stockRead;  // done also when the phone has none
};

// Writes a local copy of a phone file whole or not at all: a temporary file renamed over it,
// so a copy that cannot be written (a full disk) leaves the earlier one as it was. Empty when
// written, else the system's reason ("No space left on device").
std::string WriteLocalCopy(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Removes a local copy left by an earlier phone. Only files and links: a path that names a
// device or a folder is never removed.
void RemoveLocalCopy(const std::filesystem::path& path);

// The phone's menu file read into memory (for a backup, or to check what was written).
struct PhoneMenuRead {
  TransferResult result;
  bool missing = false;  // the phone has no menu file (result is done)
  std::vector<std::uint8_t> bytes;
};

class PhoneTransfers {
 public:
  PhoneTransfers(P2kApi& api, PhoneSession& session, Sleeper& sleeper, Progress& progress);

  // Copies the phone's menu file to menuTempFile and its J2MEST to midletTempFile (an earlier
  // copy of which is removed first), and reads its mma_dcp, when the listing has one, into
  // `stock`. The files are read in that order: the menu, the stock menu, the J2MEST. The
  // progress window is closed on every way out. A copy is written whole or not at all (a
  // temporary file renamed over it): one that cannot be written, on a full disk, leaves the
  // earlier file as it was.
  PhoneFilesRead ReadPhoneFiles(const std::filesystem::path& menuTempFile,
                                const std::filesystem::path& midletTempFile);

  // Reads any phone file quietly, with one open attempt: for previews, which show a
  // placeholder instead when it fails. Files of the picture list open with their attributes.
  std::optional<std::vector<std::uint8_t>> ReadFileQuietly(const std::string& path);

  // Reads the phone's menu file as it is now.
  PhoneMenuRead ReadPhoneMenu();

  // Sends menuTempFile to the phone's menu file; sets SavedToPhone when done. The phone has
  // the file only once it is closed, so a failed close is a failed write.
  TransferResult WritePhoneMenu(const std::filesystem::path& menuTempFile);

  // Restarts the phone; when the phone refuses, SavedToPhone stays.
  TransferResult RestartPhone();

  // Fills the session's PictureList with the GIF files of every volume but "b". A volume
  // whose pictures could not be counted or listed is skipped; the error names each one.
  TransferResult RetrievePictureList();

  // The File_ListEx progress callback: caption and bar follow the percentage.
  void OnListProgress(int ignored, int done, int total);

  // The volume letters of a File_VolInfo reply.
  static std::vector<char> ParseVolumes(const std::uint8_t* reply, std::size_t size);

 private:
  // Opens a phone file, trying up to ten times 300 ms apart; the attempts made, or 0.
  int OpenPhoneFile(const char* path, std::uint32_t attributes);
  // A list's file count, trying up to ten times 300 ms apart.
  int CountFiles(const char* pattern);
  TransferResult ReadVolumes();
  // Lists every file of volume "a" with the progress window shown.
  // `announced`, when given, is told how many files the phone's count announced.
  TransferResult ListVolumeA(std::vector<P2kFileEntry>& list, int* announced = nullptr);
  // Reads a listed file into buffer_ ("mma_ucp", "mma_dcp" or "J2MEST" names it in messages),
  // setting `size` to the bytes read.
  TransferResult ReadListedFile(const P2kFileEntry& entry, const std::string& label,
                                std::size_t& size);
  // A failed transfer: the progress window closes, and the result says why.
  TransferResult Fail(const std::string& text);
  void SetCaption(const std::string& caption);
  // Reads the open file into buffer_: the bytes the phone returned, or -1.
  int ReadOpenFile(int attemptsMade);

  P2kApi& api_;
  PhoneSession& session_;
  Sleeper& sleeper_;
  Progress& progress_;
  std::string caption_;               // the caption the running operation set last
  std::vector<std::uint8_t> buffer_;  // the one transfer buffer
};

}  // namespace trellune::phone
