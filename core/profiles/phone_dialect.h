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

// The phone's dialect.
struct PhoneDialect {
  // Where it was learnt: the profile named after the phone's firmware, or, without a usable
  // profile, the menu the phone holds, which shows its record length but not its kinds (any
  // kind of the built-in list is then allowed).
  enum class Source { Profile, PhoneMenu } source = Source::Profile;
  std::string profileName;  // the firmware identifier, which names the profile
  KindList kinds;
  int recordLength = 36;
  std::vector<UserMessage> messages;  // the profile's own problems, as loading it reports them
};

// The profile named after a phone's firmware, looked for in a profiles folder.
struct PhoneProfile {
  std::filesystem::path file;  // the file looked for; empty when the name leads out of the folder
  bool found = false;          // the file exists
  // Its dialect, when it was read whole (its warnings, such as kinds left out, in `messages`).
  std::optional<PhoneDialect> dialect;
  // Why a profile that exists could not be used, in the user's words ("Cannot open ...",
  // "Invalid profile formatting"); empty otherwise.
  std::string problem;
};
PhoneProfile FindPhoneProfile(const std::filesystem::path& profilesDir,
                              const std::string& firmwareId);

// The dialect the phone's own menu file shows: its record length, as the reader tells it
// (byte 41 is 0xCC only in 36-byte files). nullopt when the bytes are too short to tell.
std::optional<PhoneDialect> DialectOfPhoneMenu(std::span<const std::uint8_t> phoneMenu);

// Why the menu file `bytes` must not go to a phone of `dialect` (null: a phone whose dialect
// is unknown), in the user's words and naming the menu by `label`: it does not read as a
// whole menu, it holds kinds the phone does not know, or its records have another length.
// nullopt when it may go.
std::optional<std::string> MenuProblemForPhone(std::span<const std::uint8_t> bytes,
                                               const std::string& label,
                                               const PhoneDialect* dialect);

// The same for a local file, named by its path; a file that cannot be read is a problem too.
std::optional<std::string> MenuFileProblemForPhone(const std::filesystem::path& file,
                                                   const PhoneDialect* dialect);

// The ending every refusal to write to the phone carries.
inline constexpr std::string_view kNothingSent = "; nothing was sent to the phone";

}  // namespace trellune
