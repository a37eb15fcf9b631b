/*
 * Works out a phone's dialect, either from the profile named after its firmware or from the menu
 * file the phone holds, and checks a menu against it before it is written. FindPhoneProfile loads
 * the profile into a scratch MenuDocument and keeps only its kinds, record length and messages.
 * DialectOfPhoneMenu keeps only a record length. MenuProblemForPhone reads the candidate menu with
 * the dialect's kinds in place, then compares record lengths; MenuFileProblemForPhone hands it the
 * first bytes of a local file.
 */
#include "profiles/phone_dialect.h"

#include "io/file_io.h"
#include "mma/menu_reader.h"
#include "profiles/profiles.h"

namespace trellune {

PhoneProfile FindPhoneProfile(const std::filesystem::path& profilesDir,
                              const std::string& firmwareId) {
  PhoneProfile profile;
  const auto path = ProfileFileIn(profilesDir, firmwareId);
  // ProfileFileIn gives nothing when the name would lead out of the folder; `file` then stays
  // empty and `found` false.
  if (!path) return profile;
  profile.file = *path;
  std::error_code ec;
  // An error while looking counts as not found, since `ec` is set and exists returns false.
  profile.found = std::filesystem::exists(*path, ec);
  if (!profile.found) return profile;
  MenuDocument doc;
  ProfileLoad load;
  try {
    // The document is only a vessel for the profile's kinds and options; the menu it may describe
    // is thrown away.
    load = LoadProfileFile(doc, *path, {});
  } catch (const FileError& e) {
    profile.problem = e.what();
    return profile;
  }
  // A profile whose reading stopped early says neither the record length nor the kinds for
  // sure: the settings read before the problem and defaults for the rest.
  if (!load.complete) {
    profile.problem =
        load.messages.empty() ? std::string("it could not be read") : load.messages.front().text;
    return profile;
  }
  // The dialect keeps its default Profile source, which MenuProblemForPhone uses to name the
  // profile in its messages.
  PhoneDialect& dialect = profile.dialect.emplace();
  dialect.messages = std::move(load.messages);
  dialect.profileName = firmwareId;
  dialect.kinds = doc.Kinds;
  dialect.recordLength = doc.Options.recordLength;
  return profile;
}

std::optional<PhoneDialect> DialectOfPhoneMenu(std::span<const std::uint8_t> phoneMenu) {
  // A length of zero means the bytes were too short to tell.
  const int recordLength = RecordLengthOfFile(phoneMenu);
  if (!recordLength) return std::nullopt;
  PhoneDialect dialect;
  dialect.source = PhoneDialect::Source::PhoneMenu;
  dialect.recordLength = recordLength;
  return dialect;
}

std::optional<std::string> MenuProblemForPhone(std::span<const std::uint8_t> bytes,
                                               const std::string& label,
                                               const PhoneDialect* dialect) {
  MenuDocument doc;
  // Reading with the phone's kinds in place makes a kind the phone does not know fail as
  // ProfileMismatch instead of reading as a known kind.
  if (dialect) doc.Kinds = dialect->kinds;
  try {
    const std::vector<UserMessage> warnings = ReadMenuBytes(bytes, doc);
    // Only the first warning is told; any warning at all refuses the menu.
    if (!warnings.empty()) return label + ": " + warnings.front().text;
  } catch (const MalformedMenuFile& e) {
    return label + ": " + e.what();
  } catch (const ProfileMismatch& e) {
    const bool profile = dialect && dialect->source == PhoneDialect::Source::Profile;
    return label + ": " +
           UnknownKindReason(
               e, profile ? "the phone's profile " + dialect->profileName + " does not know"
                          : std::string("no profile knows"));
  }
  // Checked only after a whole read, because doc.Options.recordLength comes from the reader.
  if (dialect && doc.Options.recordLength != dialect->recordLength)
    return label + " has " + std::to_string(doc.Options.recordLength) + "-byte records, but " +
           (dialect->source == PhoneDialect::Source::Profile
                ? "the phone's profile " + dialect->profileName
                : std::string("the menu on the phone")) +
           " has " + std::to_string(dialect->recordLength) + "-byte records";
  return std::nullopt;
}

std::optional<std::string> MenuFileProblemForPhone(const std::filesystem::path& file,
                                                   const PhoneDialect* dialect) {
  std::vector<std::uint8_t> bytes;
  try {
    // Only up to kMenuReadLimit bytes are read; a read failure becomes the problem itself.
    bytes = ReadFilePrefix(file, kMenuReadLimit);
  } catch (const FileError& e) {
    return e.what();
  }
  return MenuProblemForPhone(bytes, file.string(), dialect);
}

}  // namespace trellune
