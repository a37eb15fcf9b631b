/*
 * Lists, names and applies the profile files of the Profiles folder onto a MenuDocument's save
 * options and kind list. ScanProfiles gives the .prf names, SelectorEntries puts them between
 * "Default" and "Create new...", and ActionForSelectorEntry maps a chosen index back to what it
 * does. LoadProfile first checks that the name stays inside the folder, LoadProfileFile reads the
 * bytes, and ApplyProfileText checks the headers, the format line and the item names in order,
 * stopping at the first problem. A profile that is not there applies the Default profile instead,
 * and each load returns its warnings and the selector entry to show.
 */
#include "profiles/profiles.h"

#include <algorithm>
#include <cctype>

#include "io/file_io.h"

namespace trellune {
namespace {

constexpr std::string_view kFormatHeader = "[mma_ucp format]";
constexpr std::string_view kItemsHeader = "[mma items]";

UserMessage ProfileError(std::string text) {
  return {std::move(text), "Profile error", MessageIcon::Warning};
}

// Lines end with CR LF, a bare LF or a bare CR.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  // Text ending in a break adds no empty last line: "a\n" gives {"a"}, while "a\n\n" gives {"a",
  // ""}.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Tokens of the format line: the first runs from the line's start to the first space; after
// each token a run of spaces is skipped. Only the space separates.
std::vector<std::string> FormatTokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  // There are always three tokens, and missing ones are empty, so tokens[1] and tokens[2] always
  // exist: "36" gives {"36", "", ""}. A leading space makes the first token empty, and a tab does
  // not separate.
  while (tokens.size() < 3) {
    std::size_t end = line.find(' ', i);
    if (end == std::string::npos) end = line.size();
    tokens.push_back(line.substr(i, end - i));
    i = end;
    while (i < line.size() && line[i] == ' ') ++i;
  }
  return tokens;
}

// A decimal number, or 0 when the token is not one.
int NumberOrZero(const std::string& token) {
  // With at most nine characters, std::stoi cannot overflow: 999999999 is below 2^31.
  if (token.empty() || token.size() > 9) return 0;
  std::size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
  // A lone sign such as "+" is not a number.
  if (i == token.size()) return 0;
  for (std::size_t k = i; k < token.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(token[k]))) return 0;
  return std::stoi(token);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The search skips the first and last entries, so "Default" and "Create new..." never match a
// profile's name. Fewer than three entries give nullopt.
std::optional<std::size_t> EntryOf(const std::vector<std::string>& entries,
                                   const std::string& name) {
  for (std::size_t i = 1; i + 1 < entries.size(); ++i)
    if (entries[i] == name) return i;
  return std::nullopt;
}

// Gives selector entry 0 and missing set to true, while complete stays false.
ProfileLoad MissingProfile(MenuDocument& doc) {
  ApplyDefaultProfile(doc);
  return {{{"Profile not found. Default profile will be applied", "Missing profile",
            MessageIcon::Warning}},
          0,
          true};
}

}  // namespace

std::filesystem::path ProfilesDir(const std::filesystem::path& appDir) {
  return appDir / "Profiles";
}

std::filesystem::path ProfilePath(const std::filesystem::path& appDir, const std::string& name) {
  return ProfilesDir(appDir) / (name + ".prf");
}

std::vector<std::string> ScanProfiles(const std::filesystem::path& appDir) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder sets ec, so the loop never runs and the scan gives no names. An error while
  // advancing ends the scan with the names found so far.
  std::filesystem::directory_iterator it(ProfilesDir(appDir), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // The ".prf" test is case-sensitive, so "A.PRF" is passed by. A file named just ".prf" fails
    // both the length test and the hidden-name test.
    if (file.size() <= 4 || file[0] == '.' || file.substr(file.size() - 4) != ".prf") continue;
    std::error_code statError;
    // A file whose status cannot be read counts as not regular.
    if (!it->is_regular_file(statError)) continue;
    names.push_back(file.substr(0, file.size() - 4));
  }
  // Names are compared ignoring case first, with byte order breaking ties: {"b", "A", "a"} sorts
  // to "A", "a", "b".
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
  });
  return names;
}

std::vector<std::string> SelectorEntries(const std::vector<std::string>& profileNames) {
  std::vector<std::string> entries{std::string(kDefaultProfileName)};
  entries.insert(entries.end(), profileNames.begin(), profileNames.end());
  entries.emplace_back(kCreateNewEntry);
  return entries;
}

void ApplyDefaultProfile(MenuDocument& doc) {
  doc.Kinds.UseBuiltinKindList();
  doc.Options.SelectRecordLength(36);
  doc.Options.iconMarker = IconMarker::k0C;
  doc.Options.iconMarkerEnabled = false;
  doc.Options.c698pFix = false;
}

ProfileLoad ApplyProfileText(MenuDocument& doc, const std::string& name, const std::string& text,
                             const std::vector<std::string>& selectorEntries) {
  FormatOptions& o = doc.Options;
  const std::vector<std::string> lines = SplitLines(text);
  auto line = [&lines](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  std::optional<UserMessage> problem;
  bool complete = false;

  // Each check can stop the reading with a return, and the result below is still built in every
  // case.
  [&] {
    if (line(0) != kFormatHeader) {
      problem = ProfileError("Invalid profile formatting");
      return;
    }
    const std::vector<std::string> tokens = FormatTokens(line(1));
    const int length = NumberOrZero(tokens[0]);
    // A bad length falls back to 36-byte settings but leaves c698pFix and the kind list as they
    // were.
    if (length != 22 && length != 36) {
      problem = ProfileError("Invalid mma record length (36 byte assumed)");
      o.SelectRecordLength(36);
      o.iconMarker = IconMarker::k0C;
      o.iconMarkerEnabled = false;
      return;
    }
    o.SelectRecordLength(length);
    if (length == 36) {
      o.iconMarker = IconMarker::k0C;
      o.iconMarkerEnabled = false;
    } else {
      // The marker itself is set only once tokens[1] has passed its check. A bad marker in 22-byte
      // mode gives 0C with the choice still enabled.
      o.iconMarkerEnabled = true;
    }
    // The marker is compared with letter case, so "0c" is refused.
    if (tokens[1] != "06" && tokens[1] != "0C") {
      problem = ProfileError("Invalid user icon marker (0C assumed)");
      o.iconMarker = IconMarker::k0C;
      return;
    }
    if (length == 22) o.iconMarker = tokens[1] == "06" ? IconMarker::k06 : IconMarker::k0C;
    if (tokens[2] != "0" && tokens[2] != "1") {
      problem = ProfileError("C698p fix can be either 1 (ON) or 0 (OFF - assumed)");
      o.c698pFix = false;
      return;
    }
    o.c698pFix = tokens[2] == "1";  // also in 36-byte mode, where the box stays disabled
    if (line(2) != kItemsHeader) {
      problem = ProfileError("Invalid profile formatting");  // the kind list stays as it was
      return;
    }
    // Every line after the items header goes to BuildActiveKindList, blank lines included.
    std::vector<std::string> names(lines.begin() + std::min<std::size_t>(3, lines.size()),
                                   lines.end());
    // The warning names the file's last unsupported line.
    std::vector<std::string> unsupported = doc.Kinds.BuildActiveKindList(names);
    // Kinds the program does not know still count as a complete read. Only an early return leaves
    // complete false.
    complete = true;
    if (!unsupported.empty())
      problem = ProfileError("Unsupported mma item(s) found and omitted: " +
                             ShortenForMessage(unsupported.back()));
  }();

  ProfileLoad result;
  result.complete = complete;
  result.selectorIndex = EntryOf(selectorEntries, name);
  // A problem shows the Default entry, even though the settings read before it stay in effect.
  if (problem) {
    result.messages.push_back(*problem);
    result.selectorIndex = 0;
  }
  return result;
}

ProfileLoad LoadProfileFile(MenuDocument& doc, const std::filesystem::path& path,
                            const std::vector<std::string>& selectorEntries) {
  std::error_code ec;
  // An error while checking counts as a missing file.
  if (!std::filesystem::exists(path, ec)) return MissingProfile(doc);
  // A profile is a few kilobytes; a file far larger is some other file, refused whole rather
  // than read in part.
  constexpr std::size_t kProfileReadLimit = 1u << 20;
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kProfileReadLimit);
  std::string name = path.filename().string();
  // The extension is stripped the same case-sensitive way ScanProfiles strips it, so EntryOf can
  // find the scanned name.
  if (name.size() > 4 && name.substr(name.size() - 4) == ".prf") name.resize(name.size() - 4);
  return ApplyProfileText(doc, name, std::string(bytes.begin(), bytes.end()), selectorEntries);
}

std::optional<std::filesystem::path> ProfileFileIn(const std::filesystem::path& profilesDir,
                                                   const std::string& name) {
  // Refuses names like "../x", "a/b" or "..", which would point outside profilesDir. "a.b" is
  // allowed.
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of("/\\") == std::string::npos &&
                     name.find('\0') == std::string::npos;
  if (!plain) return std::nullopt;
  return profilesDir / (name + ".prf");
}

ProfileLoad LoadProfile(MenuDocument& doc, const std::filesystem::path& appDir,
                        const std::string& name, const std::vector<std::string>& selectorEntries) {
  // A name comes from the selector or from a phone's firmware; one that would lead out of the
  // profiles folder names no profile.
  const auto path = ProfileFileIn(ProfilesDir(appDir), name);
  if (!path) return MissingProfile(doc);
  return LoadProfileFile(doc, *path, selectorEntries);
}

SelectorAction ActionForSelectorEntry(std::size_t index, std::size_t entryCount) {
  // Index 0 is tested first, so with a single entry it gives ApplyDefault. With two profiles,
  // entryCount is 4: index 0 applies Default, 1 and 2 load, and 3 creates.
  if (index == 0) return SelectorAction::ApplyDefault;
  if (index + 1 == entryCount) return SelectorAction::CreateNew;
  return SelectorAction::LoadProfile;
}

}  // namespace trellune
