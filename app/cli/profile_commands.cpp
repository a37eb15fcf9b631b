/*
 * Runs the profile commands: check-profile loads a named profile into a fresh MenuEditor and
 * prints the format options and kinds it gives, profile-from-firmware scans a firmware image into
 * a profile file, and midlets lists the filled slots of a J2MEST copy. Each runner returns an exit
 * code that its subcommand's callback stores in exitCode, and a FileError becomes a Fail message
 * instead of escaping. LoadNamedProfile is shared with the menu commands' --profile option through
 * ApplyProfileOption, which sends its warnings to stderr.
 */
#include "profile_commands.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "args.h"
#include "io/file_io.h"
#include "j2mest/java_slots.h"
#include "mma/menu_editor.h"
#include "mma/utf8.h"
#include "output.h"
#include "profiles/firmware_scan.h"
#include "profiles/profiles.h"

namespace trellune::cli {
namespace {

namespace fs = std::filesystem;

// A profile named on the command line is a file the user typed: a missing one is a mistake,
// not the "Profile not found" of the window's selector. Its warnings name it.
std::optional<int> LoadNamedProfile(const std::string& path, MenuEditor& editor,
                                    std::ostream& warnings) {
  // With the error_code overload, a failed check does not throw: it counts as a missing file and
  // gets the same "Cannot open" message.
  std::error_code ec;
  if (!fs::exists(path, ec)) return Fail("Cannot open " + path + ": " + std::strerror(ENOENT));
  try {
    for (const UserMessage& m : editor.LoadProfileFile(path, {}).messages)
      PrintWarning(warnings, path + ": " + m.text);
  } catch (const FileError& e) {
    return Fail(e.what());
  }
  // No value means the profile is loaded and the caller goes on; any value is the exit code to
  // return at once.
  return std::nullopt;
}

int RunCheckProfile(const ProfileCommandArgs& args) {
  MenuEditor editor;
  std::ostringstream warnings;
  // Warnings are collected in a string, not printed, so the JSON form can carry them as data.
  if (auto code = LoadNamedProfile(args.profile, editor, warnings)) return *code;
  const MenuDocument& doc = editor.Document();
  const FormatOptions& o = doc.Options;
  if (args.json) {
    // Kind names are 8-bit (Latin-1) texts; JSON holds UTF-8.
    nlohmann::ordered_json j;
    j["warnings"] = nlohmann::ordered_json::array();
    // Each line was written as "PATH: text" by LoadNamedProfile; everything up to and including
    // the first ": " is dropped, so only the message text goes into the array.
    std::istringstream lines(warnings.str());
    for (std::string line; std::getline(lines, line);)
      j["warnings"].push_back(Latin1ToUtf8(line.substr(line.find(": ") + 2)));
    j["record-length"] = o.recordLength;
    j["icon-code"] = IconMarkerText(o.iconMarker);
    j["c698p-fix"] = o.c698pFix ? 1 : 0;
    j["kinds"] = doc.Kinds.KnownKindCount;
    j["available"] = nlohmann::ordered_json::array();
    for (const std::string& name : doc.Kinds.AvailableItems())
      j["available"].push_back(Latin1ToUtf8(name));
    std::cout << j.dump(2) << '\n';
    return kSuccess;
  }
  // The plain form gives the same fields as key: value lines after the warnings, then one
  // available item per line, as the raw 8-bit names.
  std::cout << warnings.str() << "record-length: " << o.recordLength << '\n'
            << "icon-code: " << IconMarkerText(o.iconMarker) << '\n'
            << "c698p-fix: " << (o.c698pFix ? 1 : 0) << '\n'
            << "kinds: " << doc.Kinds.KnownKindCount << '\n';
  for (const std::string& name : doc.Kinds.AvailableItems()) std::cout << name << '\n';
  return kSuccess;
}

int RunProfileFromFirmware(const ProfileCommandArgs& args) {
  ProfileCreation created;
  try {
    // A profile of that name may hold changes made by hand: only --force replaces it.
    created = CreateFirmwareProfile(args.firmware, args.profilesDir, {},
                                    [&](const fs::path&) { return args.force; });
  } catch (const FileError& e) {
    return Fail(std::string(e.what()) + "\nFailed to create profile");
  }
  // Two failures are told apart: a failed scan brings its reason in created.failure, while an
  // empty name means the overwrite callback returned false because --force was not given.
  if (created.CreatedProfileName == kScanFailed)
    return Fail(args.firmware + ": " + created.failure + "\nFailed to create profile");
  if (created.CreatedProfileName.empty())
    return Fail(created.path.string() +
                ": a profile of that name is there already (--force replaces it)\n"
                "Failed to create profile");
  std::cout << created.path.string() << '\n';
  return kSuccess;
}

// A field of a MIDlet row: tabs, line breaks and backslashes are escaped, so every MIDlet
// stays one tab-separated line.
std::string Escaped(const std::string& text) {
  // Each special character becomes two characters. A tab becomes backslash and t, and a backslash
  // is doubled, so a real backslash followed by t (three characters) stays distinct from an
  // escaped tab.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

int RunMidlets(const ProfileCommandArgs& args) {
  JavaSlotsLoad load;
  try {
    load = LoadJavaSlots(args.j2mest);
  } catch (const FileError& e) {
    return Fail(e.what());
  }
  // An unsupported file is a failure, and its message text is what gets reported.
  if (!load.supported) return Fail(args.j2mest + ": " + load.message->text);
  if (args.json) {
    auto j = nlohmann::ordered_json::array();
    // Empty slots are skipped but the index is kept as the slot number: with slots 0 and 2 filled,
    // the entries show 0 and 2, never 0 and 1.
    for (std::size_t i = 0; i < load.slots.size(); ++i)
      if (const auto& s = load.slots[i])
        j.push_back({{"slot", i},
                     {"name", Latin1ToUtf8(s->SlotName)},
                     {"vendor", Latin1ToUtf8(s->SlotVendor)},
                     {"midlet-1", Latin1ToUtf8(s->SlotMidlet1)},
                     {"flag", int(s->SlotFlag)}});
    std::cout << j.dump(2) << '\n';
    return kSuccess;
  }
  for (std::size_t i = 0; i < load.slots.size(); ++i) {
    const auto& s = load.slots[i];
    if (!s) continue;
    std::cout << i << '\t' << Escaped(s->SlotName) << '\t' << Escaped(s->SlotVendor) << '\t'
              << Escaped(s->SlotMidlet1) << '\t' << int(s->SlotFlag) << '\n';
  }
  return kSuccess;
}

}  // namespace

// Same loading as check-profile, but each warning goes straight to stderr, prefixed with the path.
std::optional<int> ApplyProfileOption(const std::string& path, MenuEditor& editor) {
  return LoadNamedProfile(path, editor, std::cerr);
}

// The callbacks capture args and exitCode by reference, so both must outlive app's parsing; only
// the chosen subcommand's callback runs and sets exitCode.
void AddProfileCommands(CLI::App& app, ProfileCommandArgs& args, int& exitCode) {
  CLI::App* check = app.add_subcommand(
      "check-profile", "Load a profile as the editor does and print the settings it gives");
  AddPathArgument(check, "PRF", args.profile, "profile file (NAME.prf)");
  check->add_flag("--json", args.json,
                  "print {warnings, record-length, icon-code, c698p-fix, kinds, available}");
  check->callback([&] { exitCode = RunCheckProfile(args); });

  CLI::App* fromFirmware = app.add_subcommand(
      "profile-from-firmware", "Create a profile by scanning a firmware image (CG1)");
  AddPathArgument(fromFirmware, "FW", args.firmware, "firmware image (*.bin, *.smg)");
  AddPathOption(fromFirmware, "--profiles-dir", args.profilesDir, "where to write NAME.prf")
      ->capture_default_str();
  fromFirmware->add_flag("--force", args.force, "replace a profile NAME.prf that is there already");
  fromFirmware->callback([&] { exitCode = RunProfileFromFirmware(args); });

  CLI::App* midlets = app.add_subcommand(
      "midlets", "List the MIDlets of a J2MEST file: INDEX, name, vendor, MIDlet-1, flag");
  AddPathArgument(midlets, "J2MEST", args.j2mest, "copy of the phone's J2MEST");
  midlets->add_flag("--json", args.json, "print an array of {slot, name, vendor, midlet-1, flag}");
  midlets->callback([&] { exitCode = RunMidlets(args); });
}

}  // namespace trellune::cli
