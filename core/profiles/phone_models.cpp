/*
 * Reads the phone-models.ini text into a table of PhoneModel rows that starts as the built-in
 * table, and writes a table back out as that text. Reader walks the text line by line; a [name]
 * header opens a Section, key lines fill it, and the next header or the end of the text hands it
 * to EndSection. EndSection builds a PhoneModel from DefaultPhoneModel plus the keys given, then
 * either replaces the row of the same name (case ignored) or appends a new one. Bad lines are
 * skipped with warnings, the first kMaxWarnings told and the rest counted. FindPhoneModel looks a
 * reported model name up among the rows' names first and their aliases second.
 */
#include "profiles/phone_models.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <utility>

#include "io/file_io.h"
#include "profiles/profiles.h"

namespace trellune {
namespace {

namespace fs = std::filesystem;

// The caption of every warning this file makes, through Warning.
constexpr std::string_view kCaption = "Phone models";
// A file of nothing but bad lines would give a message box no one reads: the first ones are
// told, the rest counted.
constexpr std::size_t kMaxWarnings = 20;

// Both ends are inclusive, as NumberIn checks them.
struct Range {
  int low, high;
};
// These bounds reach the user through RangeWords, but the header text of FormatPhoneModels spells
// them out by hand, so a change here must be made there too.
constexpr Range kScreenRange{64, 1024};
constexpr Range kIconRange{8, 128};
constexpr Range kFontRange{6, 64};
// A title narrower than this shows no letter; its upper bound is the row's screen width.
constexpr Range kTitleWidthRange{8, kScreenRange.high};

// The order must match kKeyNames: Value finds a key's index in that array and casts it to Key, and
// Count sizes both the array and Section::keyLine.
enum class Key { Aliases, Screen, MainMenu, Icon, TitleFont, TitleWidth, Count };
// Written the way Words leaves a key (lower case, single spaces), because keys are compared after
// Words.
constexpr std::array<std::string_view, std::size_t(Key::Count)> kKeyNames = {
    "aliases", "screen", "main menu", "icon", "title font", "title width"};

// Used in both directions, by MenuStyleName and by MenuStyleNamed; the names are in Words form for
// the same comparison.
constexpr std::array<std::pair<MenuStyle, std::string_view>, 3> kStyleNames = {{
    {MenuStyle::GridWithHeaderTitle, "grid with header title"},
    {MenuStyle::GridWithLabels, "grid with labels"},
    {MenuStyle::List, "list"},
}};

bool IsBlank(char c) {
  // A zero byte counts as a blank, so it is trimmed and, inside Words, folded into a space.
  return c == ' ' || c == '\t' || c == '\0';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerChar(char c) {
  return char(std::tolower(static_cast<unsigned char>(c)));
}

// An ASCII comparison that ignores case; strings of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

// Lower case, blanks around dropped and runs of blanks inside made one space: "Main  Menu"
// and "main menu" are the same key.
std::string Words(std::string_view s) {
  std::string words;
  for (char c : Trim(s)) {
    // Trim has dropped the leading blanks, so `words` already holds a letter whenever a blank
    // comes and back() is never called on an empty string.
    if (IsBlank(c)) {
      if (words.back() != ' ') words.push_back(' ');
    } else {
      words.push_back(LowerChar(c));
    }
  }
  return words;
}

// A whole number of at most four digits, blanks around allowed.
std::optional<int> Number(std::string_view s) {
  s = Trim(s);
  // Four characters at most, so 1024 passes and 10000 is refused before parsing.
  if (s.empty() || s.size() > 4) return std::nullopt;
  int n = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
  // from_chars takes a leading minus sign, so the first-character digit check is what refuses
  // "-12"; leading zeros pass, so "0064" reads as 64.
  if (error != std::errc() || end != s.data() + s.size() || !std::isdigit((unsigned char)s[0]))
    return std::nullopt;
  return n;
}

std::optional<int> NumberIn(std::string_view s, Range range) {
  const std::optional<int> n = Number(s);
  if (!n || *n < range.low || *n > range.high) return std::nullopt;
  return n;
}

std::string Quoted(std::string_view text) {
  return "\"" + ShortenForMessage(text, 60) + "\"";
}

std::string RangeWords(Range range) {
  return std::to_string(range.low) + " to " + std::to_string(range.high);
}

UserMessage Warning(std::string text) {
  return {std::move(text), std::string(kCaption), MessageIcon::Warning};
}

// One [model] section as read so far.
struct Section {
  std::string name;
  // The header's line number, which the warnings about a missing screen or a repeated section
  // name.
  std::size_t line = 0;
  std::array<std::size_t, std::size_t(Key::Count)> keyLine{};  // 0: not given
  std::vector<std::string> aliases;
  // Set only by a valid screen line; EndSection skips any section whose screen key was never
  // accepted.
  int width = 0, height = 0;
  MenuStyle style = MenuStyle::GridWithHeaderTitle;
  // Zero means not given, which is never a valid value because every range starts above zero;
  // EndSection then keeps the default.
  int icon = 0, font = 0, titleWidth = 0;
};

class Reader {
 public:
  // `source` names the text in every warning; the table starts as a copy of the built-in rows that
  // sections replace or extend.
  explicit Reader(std::string_view source) : source_(source) {
    result_.models = BuiltinPhoneModels();
  }

  PhoneModels Read(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
      text.remove_prefix(3);  // the UTF-8 mark some editors put first
    // Lines are counted from 1 for the warnings.
    std::size_t number = 0;
    while (!text.empty()) {
      std::size_t end = text.find_first_of("\r\n");
      if (end == std::string_view::npos) end = text.size();
      Line(++number, text.substr(0, end));
      // Lines end with CR LF, a bare LF or a bare CR.
      if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        ++end;
      // The min covers a last line with no ending; a line ending at the very end of the text adds
      // no empty line after it.
      text.remove_prefix(std::min(end + 1, text.size()));
    }
    // The last section has no header after it to end it.
    EndSection();
    // problems_ counts every warning, told or not, so the surplus is what went untold.
    if (problems_ > kMaxWarnings)
      result_.warnings.push_back(Warning(source_ + " has " +
                                         std::to_string(problems_ - kMaxWarnings) +
                                         " more problems; what they concern was skipped as well"));
    return std::move(result_);
  }

 private:
  void Warn(std::size_t line, const std::string& what) {
    // Each problem is counted even once the message list is full.
    if (++problems_ <= kMaxWarnings)
      result_.warnings.push_back(Warning(source_ + ", line " + std::to_string(line) + ": " + what));
  }

  void Line(std::size_t number, std::string_view line) {
    const std::size_t hash = line.find('#');
    // A '#' anywhere ends the line, inside a value too, so no name or alias can hold one.
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    // ';' starts a comment only at the beginning of a line.
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') return Header(number, line);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      Warn(number,
           "expected \"key = value\" or \"[model name]\", not " + Quoted(line) + " (skipped)");
      return;
    }
    // The key goes through Words, so "Main  Menu" and "main menu" both match kKeyNames.
    const std::string key = Words(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    // With no open section, a key line either comes before the first header (warned) or belongs to
    // a header that was refused (skipped silently).
    if (!section_) {
      if (!skippingSection_)
        Warn(number, Quoted(key) + " comes before any [model name] section (skipped)");
      return;
    }
    Value(number, key, value);
  }

  void Header(std::size_t number, std::string_view line) {
    // The previous section is ended before this header is judged, so it is kept even when this
    // header is bad.
    EndSection();
    // Stays set unless the name passes every check below, so the lines of a refused section are
    // skipped without a warning each.
    skippingSection_ = true;
    if (line.back() != ']') {
      Warn(number,
           "a section header must end with \"]\": " + Quoted(line) + " (the section is skipped)");
      return;
    }
    // The line starts with '[' and ends with ']', so stripping one byte from each end leaves the
    // name; "[]" leaves it empty.
    const std::string_view name = Trim(line.substr(1, line.size() - 2));
    if (name.empty()) {
      Warn(number, "a section needs a model name between [ and ] (the section is skipped)");
      return;
    }
    if (name.find_first_of("[],=") != std::string_view::npos) {
      Warn(number,
           "a model name cannot hold [ ] , or =: " + Quoted(name) + " (the section is skipped)");
      return;
    }
    skippingSection_ = false;
    section_ = Section{};
    section_->name = std::string(name);
    section_->line = number;
  }

  void Value(std::size_t number, const std::string& keyWords, std::string_view value) {
    Section& s = *section_;
    std::size_t k = 0;
    while (k < kKeyNames.size() && kKeyNames[k] != keyWords) ++k;
    if (k == kKeyNames.size()) {
      Warn(number, "unknown key " + Quoted(keyWords) +
                       " (skipped; the keys are aliases, screen, main menu, icon, title font, "
                       "title width)");
      return;
    }
    const Key key = Key(k);
    // The first accepted value of a key stands and later ones are skipped.
    if (s.keyLine[k]) {
      Warn(number, std::string(kKeyNames[k]) + " was given already on line " +
                       std::to_string(s.keyLine[k]) + " (skipped)");
      return;
    }
    auto bad = [&](const std::string& rule) {
      Warn(number, rule + ", not " + Quoted(value) + " (skipped)");
    };
    switch (key) {
      case Key::Aliases:
        // Going up to `at == value.size()` handles the last piece; empty pieces are dropped, so
        // "L6i, ,X" gives two aliases and an empty value gives none but still counts as given.
        for (std::size_t at = 0; at <= value.size();) {
          std::size_t comma = value.find(',', at);
          if (comma == std::string_view::npos) comma = value.size();
          const std::string_view alias = Trim(value.substr(at, comma - at));
          if (!alias.empty()) s.aliases.emplace_back(alias);
          at = comma + 1;
        }
        break;
      case Key::Screen: {
        // The first 'x' or 'X' splits width from height; Number trims each side, so "176 x 220"
        // reads too, and no 'x' at all leaves the height missing.
        const std::size_t x = value.find_first_of("xX");
        const auto width = NumberIn(value.substr(0, x), kScreenRange);
        const auto height = x == std::string_view::npos
                                ? std::nullopt
                                : NumberIn(value.substr(x + 1), kScreenRange);
        if (!width || !height)
          return bad("screen must be WIDTHxHEIGHT in pixels, each " + RangeWords(kScreenRange));
        s.width = *width;
        s.height = *height;
        break;
      }
      case Key::MainMenu: {
        const auto style = MenuStyleNamed(value);
        if (!style)
          return bad(
              "main menu must be \"grid with header title\", \"grid with labels\" or \"list\"");
        s.style = *style;
        break;
      }
      case Key::Icon:
      case Key::TitleFont:
      case Key::TitleWidth: {
        // The upper bound for title width is the largest screen; EndSection checks it against this
        // section's own width.
        const Range range = key == Key::Icon        ? kIconRange
                            : key == Key::TitleFont ? kFontRange
                                                    : kTitleWidthRange;
        const auto n = NumberIn(value, range);
        if (!n)
          return bad(std::string(kKeyNames[k]) + " must be a whole number of pixels from " +
                     RangeWords(range));
        (key == Key::Icon ? s.icon : key == Key::TitleFont ? s.font : s.titleWidth) = *n;
        break;
      }
      // Cannot happen: k is below kKeyNames.size() here.
      case Key::Count:
        break;
    }
    // Only an accepted value marks the key as given, so a bad line does not block a later valid
    // one for the same key.
    s.keyLine[k] = number;
  }

  void EndSection() {
    if (!section_) return;
    // The section is moved out and reset first, so every return below leaves no section open.
    Section s = std::move(*section_);
    section_.reset();
    if (!s.keyLine[std::size_t(Key::Screen)]) {
      Warn(s.line, "[" + ShortenForMessage(s.name, 60) +
                       "] has no valid screen size, such as \"screen = 176x220\" (the section "
                       "is skipped)");
      return;
    }
    PhoneModel model = DefaultPhoneModel(s.name, s.width, s.height);
    model.aliases = std::move(s.aliases);
    model.mainMenu = s.style;
    if (s.icon) model.iconSize = s.icon;
    if (s.font) model.titleFontPixels = s.font;
    // For example, screen 176x220 with title width 200 draws a warning and keeps the default 176 -
    // 16 = 160.
    if (s.titleWidth > s.width) {
      Warn(s.keyLine[std::size_t(Key::TitleWidth)],
           "title width " + std::to_string(s.titleWidth) + " is wider than the screen (" +
               std::to_string(s.width) + " pixels); " + std::to_string(model.titleWidth) +
               " is used");
    } else if (s.titleWidth) {
      model.titleWidth = s.titleWidth;
    }

    // Lower-cased so repeated names are caught whatever their case.
    std::string key = s.name;
    for (char& c : key) c = LowerChar(c);
    // sectionLines_ holds only this text's sections, so replacing a built-in row draws no warning
    // while a name repeated in the file does, and the later section wins.
    const auto [earlier, first] = sectionLines_.try_emplace(key, s.line);
    if (!first) {
      Warn(s.line, "[" + ShortenForMessage(s.name, 60) + "] was given already on line " +
                       std::to_string(earlier->second) + "; this section replaces it");
      earlier->second = s.line;
    }
    // A replaced row keeps its place in the table and loses its built-in aliases; a new name is
    // appended at the end.
    for (PhoneModel& row : result_.models) {
      if (SameName(row.name, model.name)) {
        row = std::move(model);
        return;
      }
    }
    result_.models.push_back(std::move(model));
  }

  std::string source_;
  PhoneModels result_;
  std::optional<Section> section_;
  // After a header that could not be read, its lines are skipped without a warning each.
  bool skippingSection_ = false;
  std::map<std::string, std::size_t> sectionLines_;  // lower-case name -> line of its header
  std::size_t problems_ = 0;
};

}  // namespace

PhoneModel DefaultPhoneModel(std::string name, int width, int height) {
  // Defaults, not measurements: icon slots and fonts grow with the screen's width, and a title
  // keeps a margin at each side.
  PhoneModel m;
  m.name = std::move(name);
  m.screenWidth = width;
  m.screenHeight = height;
  m.mainMenu = MenuStyle::GridWithHeaderTitle;
  // The widths are tested from the widest down: 176 gives icon 32, font 12 and a title width of
  // 176 - 16 = 160, while 128 gives 24, 11 and 128 - 12 = 116. FormatPhoneModels states these
  // defaults in its text, so they change together.
  int margin = 6;
  if (width >= 240) {
    m.iconSize = 48;
    m.titleFontPixels = 16;
    margin = 8;
  } else if (width >= 176) {
    m.iconSize = 32;
    m.titleFontPixels = 12;
    margin = 8;
  } else {
    m.iconSize = 24;
    m.titleFontPixels = 11;
  }
  m.titleWidth = width - 2 * margin;
  return m;
}

const std::vector<PhoneModel>& BuiltinPhoneModels() {
  // The V3 family (V3, V3i, V3r, V3x, V3xx) shows its main menu as an icon grid whose header
  // names the highlighted item; no label stands under the icons. The other models' menu styles
  // and every model's icon, font and title sizes are defaults (DefaultPhoneModel), which a
  // user changes in phone-models.ini.
  static const std::vector<PhoneModel> table = [] {
    auto row = [](std::string name, std::vector<std::string> aliases, int width, int height,
                  MenuStyle style) {
      PhoneModel m = DefaultPhoneModel(std::move(name), width, height);
      m.aliases = std::move(aliases);
      m.mainMenu = style;
      return m;
    };
    constexpr MenuStyle kHeader = MenuStyle::GridWithHeaderTitle;
    return std::vector<PhoneModel>{
        row("C650", {}, 128, 128, kHeader),      row("L6", {"L6i"}, 128, 160, kHeader),
        row("V235", {}, 128, 160, kHeader),      row("E1", {}, 176, 220, kHeader),
        row("E398", {}, 176, 220, kHeader),      row("V3", {"V3i", "V3r"}, 176, 220, kHeader),
        row("V360", {}, 176, 220, kHeader),      row("L7", {}, 176, 220, kHeader),
        row("K1", {}, 176, 220, kHeader),        row("Z3", {}, 176, 220, kHeader),
        row("V3x", {"V3xx"}, 240, 320, kHeader),
    };
  }();
  return table;
}

// A style not in kStyleNames gives an empty name.
std::string_view MenuStyleName(MenuStyle style) {
  for (const auto& [s, name] : kStyleNames)
    if (s == style) return name;
  return {};
}

std::optional<MenuStyle> MenuStyleNamed(std::string_view words) {
  // Words makes the match ignore case and extra blanks, so "Grid  With Labels" is found.
  const std::string w = Words(words);
  for (const auto& [style, name] : kStyleNames)
    if (w == name) return style;
  return std::nullopt;
}

fs::path PhoneModelsPath(const fs::path& appDir) {
  return ProfilesDir(appDir) / kPhoneModelsFileName;
}

PhoneModels ReadPhoneModels(std::string_view text, std::string_view source) {
  // A fresh Reader for each text, so nothing carries over between calls.
  return Reader(source).Read(text);
}

PhoneModels LoadPhoneModels(const fs::path& appDir) {
  const fs::path path = PhoneModelsPath(appDir);
  std::error_code ec;
  // Without the file the built-in table is all there is; a file that cannot even be looked
  // at is read so that the reason is told.
  if (!fs::exists(path, ec) && !ec) return {BuiltinPhoneModels(), {}};
  try {
    // The folder is the user's: a named pipe, a device or a folder there is refused at once,
    // as a profile is.
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kPhoneModelsReadLimit);
    // Warnings from a text that was read are returned with the models, not thrown.
    return ReadPhoneModels(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path.string());
  } catch (const FileError& e) {
    // Any read failure falls back to the built-in rows with this single warning.
    return {BuiltinPhoneModels(),
            {Warning(std::string(e.what()) + "; the built-in phone models are used")}};
  }
}

const PhoneModel* FindPhoneModel(const PhoneModels& table, std::string_view reported) {
  std::string_view name = Trim(reported);
  constexpr std::string_view kMaker = "motorola";
  // The maker prefix is dropped only when a blank follows it, so "kMaker V3" becomes "V3" while
  // the prefix run straight into a name is kept whole and matches nothing.
  if (name.size() > kMaker.size() && SameName(name.substr(0, kMaker.size()), kMaker) &&
      IsBlank(name[kMaker.size()]))
    name = Trim(name.substr(kMaker.size()));
  if (name.empty()) return nullptr;
  // Every row's name is tried before any alias, so one model's name wins over another's alias; the
  // pointer is into `table` and lasts as long as it does.
  for (const PhoneModel& row : table.models)
    if (SameName(row.name, name)) return &row;
  for (const PhoneModel& row : table.models)
    for (const std::string& alias : row.aliases)
      if (SameName(alias, name)) return &row;
  return nullptr;
}

std::string FormatPhoneModels(const PhoneModels& table) {
  std::string text =
      "# Phone models: how each phone model draws its main menu, so that Trellune can draw a\n"
      "# menu as that phone shows it. Trellune reads this file, phone-models.ini, from the\n"
      "# Profiles folder on top of the table it has built in: a section named as a built-in\n"
      "# model replaces that model, any other name adds a model. Lines starting with # or ;\n"
      "# are comments, and so is the rest of a line after a #.\n"
      "#\n"
      "# [NAME]       the model's name as the phone reports it, without \"MOTOROLA \"\n"
      "# aliases      other names the phone may report for the same model, separated by commas\n"
      "# screen       WIDTHxHEIGHT in pixels, each 64 to 1024; a section without it is skipped\n"
      "# main menu    grid with header title: icons, the header names the highlighted item\n"
      "#              grid with labels: icons, each with its name under it\n"
      "#              list: one item per row, icon and name side by side\n"
      "# icon         side of the square slot of a main-menu icon in pixels, 8 to 128\n"
      "# title font   pixel height of the font titles are drawn in, 6 to 64\n"
      "# title width  pixels a title may take before the phone cuts it, 8 to the screen width\n"
      "#\n"
      "# A key left out takes the default for the screen's width: icon 24, title font 11 and\n"
      "# title width the width less 12 below 176 pixels; icon 32, title font 12 and the width\n"
      "# less 16 from 176; icon 48, title font 16 and the width less 16 from 240; grid with\n"
      "# header title. The V3 family (V3, V3i, V3r, V3x, V3xx) shows a grid with the\n"
      "# highlighted item's name in the header. The other built-in styles, and all built-in\n"
      "# sizes, are defaults: change them here to match a phone.\n";
  // Every field is written, defaults included, so the text read back gives the same rows; lines
  // end in a bare LF, which Read accepts.
  for (const PhoneModel& m : table.models) {
    text += "\n[" + m.name + "]\n";
    if (!m.aliases.empty()) {
      text += "aliases = ";
      for (std::size_t i = 0; i < m.aliases.size(); ++i) text += (i ? ", " : "") + m.aliases[i];
      text += "\n";
    }
    text +=
        "screen = " + std::to_string(m.screenWidth) + "x" + std::to_string(m.screenHeight) + "\n";
    text += "main menu = " + std::string(MenuStyleName(m.mainMenu)) + "\n";
    text += "icon = " + std::to_string(m.iconSize) + "\n";
    text += "title font = " + std::to_string(m.titleFontPixels) + "\n";
    text += "title width = " + std::to_string(m.titleWidth) + "\n";
  }
  return text;
}

}  // namespace trellune
