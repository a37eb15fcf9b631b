/*
 * Prepares and performs a menu write. PrepareMenuWrite checks the bytes' size and structure, reads
 * the phone's current menu, takes the dialect from the firmware's profile or else from that menu,
 * checks the bytes against it, and records a refusal or a notice in the plan. SendMenu hands the
 * plan's label and the menu read before to the upload; a plan with a refusal is not meant for it.
 */
#include "menu_write.h"

#include <algorithm>

#include "mma/menu_reader.h"

namespace trellune {
namespace {

std::string RecordsText(int recordLength) {
  return std::to_string(recordLength) + "-byte records";
}

}  // namespace

bool MenuWritePlan::PhoneHas(std::span<const std::uint8_t> bytes) const {
  // Only a successful read of a menu that exists can equal the bytes; a missing menu never
  // matches, even empty bytes.
  return current.result && !current.missing &&
         std::equal(current.bytes.begin(), current.bytes.end(), bytes.begin(), bytes.end());
}

MenuWritePlan PrepareMenuWrite(phone::PhoneTransfers& transfers,
                               const std::filesystem::path& profilesDir,
                               const std::string& firmwareId, const phone::BackupLabel& label,
                               std::span<const std::uint8_t> bytes, const std::string& what) {
  MenuWritePlan plan;
  plan.label = label;
  // What no phone can read or take is refused before the phone is touched.
  if (bytes.size() > std::size_t(phone::kMaxTransfer)) {
    plan.refusal = what + " is " + std::to_string(bytes.size()) + " bytes long, more than the " +
                   "65,535 bytes a transfer carries" + std::string(kNothingSent);
    return plan;
  }
  // The first check has no dialect, only the bytes' own structure.
  if (auto problem = MenuProblemForPhone(bytes, what, nullptr)) {
    plan.refusal = *problem + std::string(kNothingSent);
    return plan;
  }
  // The phone is read only once the bytes passed both checks above, so a refused file never
  // reaches it.
  plan.current = transfers.ReadPhoneMenu();
  if (!plan.current.result) {
    plan.refusal = plan.current.result.error +
                   "\nThe phone's menu could not be backed up; nothing was sent to the phone";
    return plan;
  }
  PhoneProfile profile = FindPhoneProfile(profilesDir, firmwareId);
  // A usable profile's dialect is taken over the phone's own menu.
  if (profile.dialect) {
    plan.dialect = std::move(profile.dialect);
  } else {
    // Without a usable profile the phone's own menu tells its record length.
    if (!plan.current.missing) plan.dialect = DialectOfPhoneMenu(plan.current.bytes);
    // Why the record length could not be checked, when it could not.
    const std::string unchecked =
        (plan.current.missing ? "no menu" : "a menu too short to show its record length") +
        std::string(": whether it reads ") + RecordsText(RecordLengthOfFile(bytes)) +
        " could not be checked";
    // A profile found but unusable names its file and problem, then says what the check fell back
    // on.
    if (!profile.problem.empty()) {
      plan.notice = "The phone's profile " + profile.file.string() +
                    " could not be used: " + profile.problem + "\n" +
                    (plan.dialect ? "The menu was checked against the menu on the phone (" +
                                        RecordsText(plan.dialect->recordLength) +
                                        "), not against the kinds of the phone's model"
                                  : "The phone has " + unchecked);
    } else if (!plan.dialect) {
      plan.notice = "The phone has no profile" +
                    (profile.file.empty() ? std::string() : " (" + profile.file.string() + ")") +
                    " and " + unchecked;
    }
  }
  // The second check runs only with a dialect, from the profile or from the phone's menu.
  if (plan.dialect)
    if (auto problem = MenuProblemForPhone(bytes, what, &*plan.dialect)) {
      plan.refusal = *problem + std::string(kNothingSent);
      // A refusal by the phone's own menu says why the profile was not asked.
      if (plan.notice) *plan.refusal += "\n" + *plan.notice;
    }
  return plan;
}

phone::MenuUpload SendMenu(phone::PhoneTransfers& transfers, const MenuWritePlan& plan,
                           const std::filesystem::path& file,
                           const std::vector<std::uint8_t>& bytes,
                           const std::filesystem::path& backupDir) {
  // The label and the menu read in step 1 go to the upload with the file and its bytes.
  return phone::UploadMenu(transfers, file, bytes, backupDir, plan.label, &plan.current);
}

}  // namespace trellune
