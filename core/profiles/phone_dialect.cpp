#include "profiles/phone_dialect.h"

#include "io/file_io.h"
#include "mma/menu_reader.h"
#include "profiles/profiles.h"

namespace trellune {

std::optional<PhoneDialect> LoadPhoneDialect(const std::filesystem::path& profilesDir,
                                             const std::string& firmwareId) {
  const auto path = ProfileFileIn(profilesDir, firmwareId);
  std::error_code ec;
  if (!path || !std::filesystem::exists(*path, ec)) return std::nullopt;
  MenuDocument doc;
  PhoneDialect dialect;
  dialect.messages = LoadProfileFile(doc, *path, {}).messages;
  dialect.profileName = firmwareId;
  dialect.kinds = doc.Kinds;
  dialect.recordLength = doc.Options.recordLength;
  return dialect;
}

std::optional<std::string> MenuProblemForPhone(std::span<const std::uint8_t> bytes,
                                               const std::string& label,
                                               const PhoneDialect* dialect) {
  MenuDocument doc;
  if (dialect) doc.Kinds = dialect->kinds;
  try {
    const std::vector<UserMessage> warnings = ReadMenuBytes(bytes, doc);
    if (!warnings.empty()) return label + ": " + warnings.front().text;
  } catch (const MalformedMenuFile& e) {
    return label + ": " + e.what();
  } catch (const ProfileMismatch& e) {
    return label + ": " +
           UnknownKindReason(
               e, dialect ? "the phone's profile " + dialect->profileName + " does not know"
                          : std::string("no profile knows"));
  }
  if (dialect && doc.Options.recordLength != dialect->recordLength)
    return label + " has " + std::to_string(doc.Options.recordLength) +
           "-byte records, but the phone's profile " + dialect->profileName + " has " +
           std::to_string(dialect->recordLength) + "-byte records";
  return std::nullopt;
}

std::optional<std::string> MenuFileProblemForPhone(const std::filesystem::path& file,
                                                   const PhoneDialect* dialect) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadFilePrefix(file, kMenuReadLimit);
  } catch (const FileError& e) {
    return e.what();
  }
  return MenuProblemForPhone(bytes, file.string(), dialect);
}

}  // namespace trellune
