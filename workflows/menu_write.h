// Writing a menu to a phone, the one way the window and the command line both do it:
//
//   1. PrepareMenuWrite: the bytes must read as a whole menu (checked before the phone is
//      touched); the phone's menu is read, to be kept as the backup and compared; the phone's
//      dialect is learnt (the profile named after its firmware, else the record length of the
//      menu it holds) and the bytes are checked against it.
//   2. The caller may show what the write changes and ask (the window does).
//   3. SendMenu: the phone's menu is kept in the backup folder, the bytes are written and read
//      back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "menu_upload.h"
#include "profiles/phone_dialect.h"
#include "transfers.h"

namespace trellune {

struct MenuWritePlan {
  // The phone's menu as read before the write.
  phone::PhoneMenuRead current;
  // Whose menu the backup holds: the phone as it was identified before the write, so a phone
  // unplugged meanwhile still labels its backup.
  phone::BackupLabel label;
  // What the bytes were checked against; none when neither a usable profile nor a menu on
  // the phone tells the dialect.
  std::optional<PhoneDialect> dialect;
  // Why nothing may be sent, in the user's words; nullopt when the write may go on.
  std::optional<std::string> refusal;
  // To say before writing: the phone's profile that could not be used and why, or that the
  // dialect could not be checked at all (then `dialect` is empty).
  std::optional<std::string> notice;

  // The phone's menu is these bytes already: writing would change nothing.
  bool PhoneHas(std::span<const std::uint8_t> bytes) const;
};

// Step 1. `profilesDir` holds the profile named after `firmwareId`; `what` names the bytes
// in messages ("The menu", a file's path). Reading the phone runs the transfers' progress.
MenuWritePlan PrepareMenuWrite(phone::PhoneTransfers& transfers,
                               const std::filesystem::path& profilesDir,
                               const std::string& firmwareId, const phone::BackupLabel& label,
                               std::span<const std::uint8_t> bytes, const std::string& what);

// Step 3, for a plan without a refusal: `file` holds `bytes`.
phone::MenuUpload SendMenu(phone::PhoneTransfers& transfers, const MenuWritePlan& plan,
                           const std::filesystem::path& file,
                           const std::vector<std::uint8_t>& bytes,
                           const std::filesystem::path& backupDir);

}  // namespace trellune
