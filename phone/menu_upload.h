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
  // The backup as "backups/mma_ucp-..." (its folder and name).
  std::string BackupName() const;
};

// Whose menu a backup holds: the phone's model and firmware as it identified itself. Kept
// beside the backup in mma_ucp-STAMP.txt ("phone: E398", "firmware: R3443H1_G_0A.65.45R").
struct BackupLabel {
  std::string phone;
  std::string firmware;
};

// Sends `bytes` (the menu file `menuFile`, which holds them) to the phone's menu file. A
// failed write is followed by a read of the phone's menu, which tells the user what the
// phone holds now (below the transfer's own error in `problem`): NotSent when it is the menu
// it had, Differs when it is something else or cannot be read. The
// phone's menu (`current`, when the caller has just read it; else it is read here) is kept
// first as backupDir/mma_ucp-YYYYMMDD-HHMMSS (a name of its own, never overwritten) with its
// label; when it cannot be kept, nothing is sent.
MenuUpload UploadMenu(PhoneTransfers& transfers, const std::filesystem::path& menuFile,
                      const std::vector<std::uint8_t>& bytes,
                      const std::filesystem::path& backupDir, const BackupLabel& label = {},
                      const PhoneMenuRead* current = nullptr);

// Keeps `bytes` as a new file backupDir/mma_ucp-STAMP (with "-2", "-3"... when that name is
// taken), and the label beside it when it names a phone; the path, or an empty path with
// `why` set.
std::filesystem::path KeepBackup(const std::filesystem::path& backupDir,
                                 const std::vector<std::uint8_t>& bytes, std::string& why,
                                 const BackupLabel& label = {});

// A backup of the phone's menu as a list shows it.
struct BackupEntry {
  std::filesystem::path path;
  std::string when;   // "2026-12-11 15:30:00", from its name
  BackupLabel label;  // empty where no label was kept
  std::uintmax_t size = 0;
};

// What a look at the backup folder found.
struct BackupList {
  std::vector<BackupEntry> entries;   // the newest first
  std::vector<std::string> warnings;  // files left out, labels that could not be read
  // Why the folder could not be listed at all (it is a file, or may not be read); empty when
  // it was, or when it does not exist yet, which only means there are no backups.
  std::string problem;
};

// The backups of `backupDir`: its regular files named mma_ucp-* (not links, their .txt
// labels aside), each with the label kept beside it. A name holding a control character (a
// line break) is left out with a warning: no name may forge a line of a listing.
BackupList ListBackups(const std::filesystem::path& backupDir);

}  // namespace trellune::phone
