// What may be written to a phone. A phone reads only menus in its own dialect: the record
// length and the item kinds of the profile named after its firmware. A menu in another
// dialect can leave the phone without a working main menu, so every way of writing a menu to
// a phone checks it here first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "messages.h"
#include "mma/kinds.h"

namespace trellune {

// The phone's dialect, as the profile named after its firmware describes it.
struct PhoneDialect {
  std::string profileName;  // the firmware identifier, which names the profile
  KindList kinds;
  int recordLength = 36;
  std::vector<UserMessage> messages;  // the profile's own problems, as loading it reports them
};

// The profile of the firmware `firmwareId` in `profilesDir`; nullopt when the folder has no
// such profile, which leaves the built-in kinds and either record length. FileError when the
// file exists but cannot be read.
std::optional<PhoneDialect> LoadPhoneDialect(const std::filesystem::path& profilesDir,
                                             const std::string& firmwareId);

// Why the menu file `bytes` must not go to a phone of `dialect` (null: a phone without a
// profile), in the user's words and naming the menu by `label`: it does not read as a whole
// menu, it holds kinds the phone does not know, or its records have another length. nullopt
// when it may go.
std::optional<std::string> MenuProblemForPhone(std::span<const std::uint8_t> bytes,
                                               const std::string& label,
                                               const PhoneDialect* dialect);

// The same for a local file, named by its path; a file that cannot be read is a problem too.
std::optional<std::string> MenuFileProblemForPhone(const std::filesystem::path& file,
                                                   const PhoneDialect* dialect);

// The ending every refusal to write to the phone carries.
inline constexpr std::string_view kNothingSent = "; nothing was sent to the phone";

}  // namespace trellune
