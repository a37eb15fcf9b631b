// Writing a menu to the phone the careful way, for every caller (the window's Save to phone,
// the command line's push): the phone's menu as it is now is kept first, in a backup file of
// its own, then the new menu is written, read back and compared. What the phone holds
// afterwards is known, and what it held before can be put back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "transfers.h"

namespace trellune::phone {

struct MenuUpload {
  enum Result {
    NotSent,  // nothing reached the phone (the backup failed, or the write was refused)
    Sent,     // written and read back identical
    Differs,  // written, but the phone holds something else (or could not be read back)
  } result = NotSent;
  // Where the phone's previous menu was kept; empty when the phone had none.
  std::filesystem::path backup;
  // Why it was not sent ("Error writing file"), or how it differs, in the user's words;
  // empty when sent.
  std::string problem;

  // "the phone's previous menu is in backups/mma_ucp-..." or "the phone had no menu before".
  std::string PreviousMenu() const;
};

// Sends `bytes` (the menu file `menuFile`, which holds them) to the phone's menu file. The
// phone's menu is first read and kept as backupDir/mma_ucp-YYYYMMDD-HHMMSS (a name of its
// own, never overwritten); when it cannot be kept, nothing is sent.
MenuUpload UploadMenu(PhoneTransfers& transfers, const std::filesystem::path& menuFile,
                      const std::vector<std::uint8_t>& bytes,
                      const std::filesystem::path& backupDir);

// Keeps `bytes` as a new file backupDir/mma_ucp-STAMP (with "-2", "-3"... when that name is
// taken); the path, or an empty path with `why` set.
std::filesystem::path KeepBackup(const std::filesystem::path& backupDir,
                                 const std::vector<std::uint8_t>& bytes, std::string& why);

}  // namespace trellune::phone
