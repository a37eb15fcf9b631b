/*
 * Tests the table of phone models: the built-in rows, finding a row from the name a phone reports,
 * reading a text of sections that replace or add rows, writing a table out and reading it back,
 * and loading the file from an app folder's profiles directory. A text is read by ReadPhoneModels,
 * which gives rows plus warnings. FindPhoneModel then resolves names and aliases against those
 * rows. LoadPhoneModels adds the file checks and falls back to the built-in rows when the file
 * cannot be used. The small helpers turn tables and messages into vectors or strings, so one
 * EXPECT_EQ compares them whole.
 */
#include "profiles/phone_models.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "profiles/profiles.h"

namespace trellune {
namespace {

namespace fs = std::filesystem;

// Every line, the last included, is followed by end. For example {"a", "b"} with "\r\n" gives
// "a\r\nb\r\n". The bad-line test relies on this to try each line ending.
std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The names stay in table order, so comparing these vectors checks the order of the rows as well.
std::vector<std::string> Names(const std::vector<PhoneModel>& models) {
  std::vector<std::string> names;
  for (const PhoneModel& m : models) names.push_back(m.name);
  return names;
}

// Matches the row name exactly and by case, never an alias, unlike FindPhoneModel. The pointer
// points into table.models, so it is only valid while that table lives.
const PhoneModel* Named(const PhoneModels& table, const std::string& name) {
  for (const PhoneModel& m : table.models)
    if (m.name == name) return &m;
  return nullptr;
}

// Gives "" for no messages, so comparing with "" asserts that there were no warnings and shows
// them all if there were.
std::string Texts(const std::vector<UserMessage>& messages) {
  std::string text;
  for (const UserMessage& m : messages) text += m.text + "\n";
  return text;
}

// Creates the parent folders first because the profiles directory of a fresh app folder does not
// exist yet. Binary mode writes the line endings exactly as given.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(PhoneModels, BuiltInRows) {
  const std::vector<PhoneModel>& table = BuiltinPhoneModels();
  EXPECT_EQ(Names(table), (std::vector<std::string>{"C650", "L6", "V235", "E1", "E398", "V3",
                                                    "V360", "L7", "K1", "Z3", "V3x"}));
  const struct {
    const char* name;
    int width, height;
  } screens[] = {{"C650", 128, 128}, {"L6", 128, 160}, {"V235", 128, 160}, {"E1", 176, 220},
                 {"E398", 176, 220}, {"V3", 176, 220}, {"V360", 176, 220}, {"L7", 176, 220},
                 {"K1", 176, 220},   {"Z3", 176, 220}, {"V3x", 240, 320}};
  // The vector is wrapped in a PhoneModels with no warnings so that Named and FindPhoneModel can
  // search it.
  const PhoneModels models{table, {}};
  for (const auto& s : screens) {
    const PhoneModel* m = Named(models, s.name);
    ASSERT_NE(m, nullptr) << s.name;
    EXPECT_EQ(m->screenWidth, s.width) << s.name;
    EXPECT_EQ(m->screenHeight, s.height) << s.name;
  }
  EXPECT_EQ(Named(models, "L6")->aliases, std::vector<std::string>{"L6i"});
  EXPECT_EQ(Named(models, "V3")->aliases, (std::vector<std::string>{"V3i", "V3r"}));
  EXPECT_EQ(Named(models, "V3x")->aliases, std::vector<std::string>{"V3xx"});

  // The V3 family names the highlighted item in the header, under no icon.
  for (const char* v3 : {"V3", "V3i", "V3r", "V3x", "V3xx"}) {
    // FindPhoneModel resolves aliases, so V3i and V3r reach the V3 row and V3xx reaches the V3x
    // row; both rows must use the header-title grid.
    const PhoneModel* m = FindPhoneModel(models, v3);
    ASSERT_NE(m, nullptr) << v3;
    EXPECT_EQ(m->mainMenu, MenuStyle::GridWithHeaderTitle) << v3;
  }
  // Every row's sizes are what a file may hold, so the table can be written out and read back.
  for (const PhoneModel& m : table) {
    // These bounds are the ones the reader enforces (icon 8 to 128, title font 6 to 64, title
    // width within the screen). A row outside them would come back with a warning, and the round
    // trip would fail.
    EXPECT_TRUE(m.iconSize >= 8 && m.iconSize <= 128 && m.iconSize < m.screenWidth) << m.name;
    EXPECT_TRUE(m.titleFontPixels >= 6 && m.titleFontPixels <= 64) << m.name;
    EXPECT_TRUE(m.titleWidth >= 8 && m.titleWidth < m.screenWidth) << m.name;
  }
}

TEST(PhoneModels, FindsTheRowForWhatThePhoneReports) {
  const PhoneModels models{BuiltinPhoneModels(), {}};
  const struct {
    std::string reported;
    const char* row;  // nullptr: none
  } cases[] = {
      {"E398", "E398"},        {"e398", "E398"},
      {"V3r", "V3"},           {"V3R", "V3"},
      {"MOTOROLA V3", "V3"},   {"  motorola   v3xx  ", "V3x"},
      {"Motorola\tL6i", "L6"}, {"V3x", "V3x"},
      {" Z3 ", "Z3"},          {std::string("K1\0\0", 4), "K1"},
      {"MOTOROLA", nullptr},   {"MOTOROLAV3", nullptr},
      {"V3 x", nullptr},       {"V3i V3r", nullptr},
      {"RAZR2", nullptr},      {"", nullptr},
      {"   ", nullptr},
  };
  // The cases show the matching rules. Case, surrounding and repeated spaces or tabs, and trailing
  // NUL bytes are ignored, and a leading "MOTOROLA" word is skipped. A bare brand, a brand glued
  // to the model, or any extra word matches no row.
  for (const auto& c : cases) {
    const PhoneModel* m = FindPhoneModel(models, c.reported);
    if (!c.row) {
      // gtest builds the message only when the check fails, which is exactly when m is non-null,
      // so m->name is never read through a null pointer.
      EXPECT_EQ(m, nullptr) << "\"" << c.reported << "\" found " << m->name;
    } else {
      ASSERT_NE(m, nullptr) << "\"" << c.reported << "\"";
      EXPECT_EQ(m->name, c.row) << "\"" << c.reported << "\"";
    }
  }
}

TEST(PhoneModelsFile, ReplacesBuiltInRowsInPlaceAndAddsNewOnesInFileOrder) {
  // The text exercises a UTF-8 byte order mark, CRLF endings, comments starting with # or ;, and
  // blank lines. It also has extra spaces inside keys and values, letter case in keys, values and
  // section names, "X" or "x" in the screen size, and an empty alias between two commas.
  const std::string text =
      "\xEF\xBB\xBF# my phones\r\n"
      "[W220]\r\n"
      "aliases = W220i ,, W-220\r\n"
      "screen = 128 x 160\r\n"
      "\r\n"
      "[v3]\r\n"
      "  ; the internal screen\r\n"
      "Main  Menu = Grid With  Labels   # a theme of mine\r\n"
      "screen=176X220\r\n"
      "aliases = V3i, V3r\r\n"
      "icon = 40\r\n"
      "title width = 176\r\n"
      "[V3i]\r\n"
      "screen = 240x320\r\n"
      "main menu = list\r\n"
      "title font = 20\r\n";
  const PhoneModels models = ReadPhoneModels(text, "models.ini");
  EXPECT_EQ(Texts(models.warnings), "");
  // [v3] matches the built-in V3 case-insensitively and replaces it at index 5 with the file's
  // spelling. [V3i] becomes a new row even though V3i is a built-in alias, because sections match
  // row names only; new rows follow the built-ins in file order.
  EXPECT_EQ(Names(models.models),
            (std::vector<std::string>{"C650", "L6", "V235", "E1", "E398", "v3", "V360", "L7", "K1",
                                      "Z3", "V3x", "W220", "V3i"}));
  // A replaced row does not inherit the built-in values. It starts from DefaultPhoneModel with its
  // screen, and only the keys given change it.
  PhoneModel v3 = DefaultPhoneModel("v3", 176, 220);
  v3.aliases = {"V3i", "V3r"};
  v3.mainMenu = MenuStyle::GridWithLabels;
  v3.iconSize = 40;
  v3.titleWidth = 176;
  EXPECT_EQ(models.models[5], v3);
  PhoneModel w220 = DefaultPhoneModel("W220", 128, 160);
  w220.aliases = {"W220i", "W-220"};
  EXPECT_EQ(models.models[11], w220);
  PhoneModel v3i = DefaultPhoneModel("V3i", 240, 320);
  v3i.mainMenu = MenuStyle::List;
  v3i.titleFontPixels = 20;
  EXPECT_EQ(models.models[12], v3i);
  // The rows not named are the built-in ones.
  for (std::size_t i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10})
    EXPECT_EQ(models.models[i], BuiltinPhoneModels()[i]) << i;
  // A row's name goes before another row's alias.
  EXPECT_EQ(FindPhoneModel(models, "MOTOROLA V3i"), &models.models[12]);
  // Alias matching ignores case: "v3r" reaches the row whose alias is "V3r".
  EXPECT_EQ(FindPhoneModel(models, "v3r"), &models.models[5]);
  EXPECT_EQ(FindPhoneModel(models, "w-220"), &models.models[11]);
}

// Each text is followed by a good section [X2]: every case leaves the built-in rows and X2
// loaded, and gives exactly the warnings listed, each naming the line.
TEST(PhoneModelsFile, BadLinesAreSkippedWithAWarningNamingTheLine) {
  // Each case gives its lines, the expected warning prefixes in order, and the resulting X1 row.
  // The cases show that a bad line is skipped while the rest of its section still counts. A
  // section without a valid screen, or with a bad header, gives no row.
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    std::optional<PhoneModel> x1;  // the row X1 afterwards, nullopt when there is none
  } cases[] = {
      {{"[X1]", "screen = 176x220", "colour = red"},
       {"line 3: unknown key \"colour\""},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "screen = 176x220", "icon 40"},
       {"line 3: expected \"key = value\" or \"[model name]\", not \"icon 40\""},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "screen = 176x220", "icon = 200"},
       {"line 3: icon must be a whole number of pixels from 8 to 128, not \"200\""},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "icon = 4O", "screen = 176x220"},
       {"line 2: icon must be a whole number of pixels from 8 to 128, not \"4O\""},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "screen = 176x220", "icon = 12345678901234567890"},
       {"line 3: icon must be a whole number"},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "screen = 176 x 220", "title font = 99"},
       {"line 3: title font must be a whole number of pixels from 6 to 64, not \"99\""},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "screen = 176x220", "title width = 300"},
       {"line 3: title width 300 is wider than the screen (176 pixels); 160 is used"},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "screen = 176x220", "main menu = carousel"},
       {"line 3: main menu must be \"grid with header title\", \"grid with labels\" or "
        "\"list\", not \"carousel\""},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "screen = 176x220", "screen = 240x320"},
       {"line 3: screen was given already on line 2"},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "screen = 176x220", std::string("\x01\xff\0zz", 5)},
       {"line 3: expected \"key = value\""},
       DefaultPhoneModel("X1", 176, 220)},
      {{"screen = 176x220", "[X1]", "screen = 176x220"},
       {"line 1: \"screen\" comes before any [model name] section"},
       DefaultPhoneModel("X1", 176, 220)},
      {{"[X1]", "screen = 20x220"},
       {"line 2: screen must be WIDTHxHEIGHT in pixels, each 64 to 1024, not \"20x220\"",
        "line 1: [X1] has no valid screen size"},
       std::nullopt},
      {{"[X1]", "screen = 176x"},
       {"line 2: screen must be", "line 1: [X1] has no valid"},
       std::nullopt},
      {{"[X1]", "main menu = list"}, {"line 1: [X1] has no valid screen size"}, std::nullopt},
      {{"[X1", "screen = 176x220", "icon = 1"},
       {"line 1: a section header must end with \"]\""},
       std::nullopt},
      {{"[ ]", "screen = 176x220"}, {"line 1: a section needs a model name"}, std::nullopt},
      {{"[X1=X2]", "screen = 176x220"}, {"line 1: a model name cannot hold"}, std::nullopt},
      {{"[X1]", "screen = 176x220", "[x1]", "screen = 240x320"},
       {"line 3: [x1] was given already on line 1; this section replaces it"},
       std::nullopt},  // the row is named x1 now
  };
  // Each case runs with LF, CRLF and lone CR endings, and the line numbers in the warnings must
  // agree for all three.
  for (const char* end : {"\n", "\r\n", "\r"}) {
    for (const auto& c : cases) {
      // The trailing [X2] section proves that reading continues correctly after every kind of bad
      // line or bad section.
      const std::string text = Joined(c.lines, end) + Joined({"[X2]", "screen = 128x160"}, end);
      const std::string context = "text:\n" + Joined(c.lines);
      const PhoneModels models = ReadPhoneModels(text, "models.ini");
      ASSERT_EQ(models.warnings.size(), c.warnings.size()) << context << "warnings:\n"
                                                           << Texts(models.warnings);
      for (std::size_t i = 0; i < c.warnings.size(); ++i) {
        // rfind(prefix, 0) == 0 is a prefix test, so an expected warning may be cut short. Each
        // warning must start with the source name given to ReadPhoneModels and a comma.
        EXPECT_EQ(models.warnings[i].text.rfind("models.ini, " + c.warnings[i], 0), 0u)
            << context << "warning: " << models.warnings[i].text;
        EXPECT_EQ(models.warnings[i].icon, MessageIcon::Warning);
      }
      const std::vector<PhoneModel>& builtin = BuiltinPhoneModels();
      // There must be at least one row beyond the built-ins, because X2 is always added.
      ASSERT_GE(models.models.size(), builtin.size() + 1) << context;
      EXPECT_TRUE(std::equal(builtin.begin(), builtin.end(), models.models.begin())) << context;
      const PhoneModel* x1 = Named(models, "X1");
      // An absent X1 is compared as nullopt; a present one is compared field by field with
      // DefaultPhoneModel.
      EXPECT_EQ(x1 ? std::optional(*x1) : std::nullopt, c.x1) << context;
      // X2 comes last because new rows are appended in file order after the built-ins and X1.
      EXPECT_EQ(models.models.back(), DefaultPhoneModel("X2", 128, 160)) << context;
    }
  }
  // The later of two sections of one name is the row.
  const PhoneModels twice = ReadPhoneModels("[X1]\nscreen = 176x220\n[x1]\nscreen = 240x320\n");
  // Both sections name one row, since names are matched case-insensitively. The later section
  // wins, with its spelling "x1" and its screen, and the row count rises by just one.
  EXPECT_EQ(twice.models.back(), DefaultPhoneModel("x1", 240, 320));
  EXPECT_EQ(twice.models.size(), BuiltinPhoneModels().size() + 1);
}

TEST(PhoneModelsFile, ManyBadLinesGiveTwentyWarningsAndACount) {
  std::string text = "[X1]\nscreen = 176x220\n";
  for (int i = 0; i < 100; ++i) text += "nonsense\n";
  text += "[X2]\nscreen = 128x160\n";
  const PhoneModels models = ReadPhoneModels(text, "models.ini");
  // Twenty line warnings plus one summary: 100 bad lines minus 20 reported leaves the 80 counted
  // in the last warning.
  ASSERT_EQ(models.warnings.size(), 21u);
  EXPECT_EQ(models.warnings[19].text.rfind("models.ini, line 22: expected", 0), 0u);
  EXPECT_EQ(models.warnings[20].text,
            "models.ini has 80 more problems; what they concern was skipped as well");
  EXPECT_EQ(models.models.back(), DefaultPhoneModel("X2", 128, 160));
}

TEST(PhoneModelsFile, FormattedTableReadsBackTheSame) {
  // The rows put values at the edges of the allowed ranges: a height of 1024, a 64-pixel width, a
  // 128-pixel icon, a 6-pixel title font and a title width equal to the screen width. They also
  // add new rows after the built-ins.
  std::vector<PhoneModel> rows = BuiltinPhoneModels();
  rows[5].mainMenu = MenuStyle::List;
  rows[5].aliases = {"V3i"};
  rows[5].iconSize = 40;
  rows[0].aliases = {"C650i", "C651"};
  rows[0].screenHeight = 1024;
  PhoneModel w220 = DefaultPhoneModel("W220", 64, 96);
  w220.mainMenu = MenuStyle::GridWithLabels;
  w220.titleWidth = 64;
  w220.titleFontPixels = 6;
  w220.iconSize = 128;
  rows.push_back(w220);
  rows.push_back(DefaultPhoneModel("A1200", 240, 320));
  // Reading back must give both the same rows and an empty warning list, because the whole
  // PhoneModels is compared.
  for (const PhoneModels& table : {PhoneModels{BuiltinPhoneModels(), {}}, PhoneModels{rows, {}}}) {
    const std::string text = FormatPhoneModels(table);
    EXPECT_EQ(ReadPhoneModels(text), table) << text;
  }
}

TEST(PhoneModelsFile, DemoFileIsTheBuiltInTableWrittenOut) {
  // TRELLUNE_SOURCE_DIR points at the source tree, so the check is against the demo folder as
  // shipped.
  const fs::path demo = fs::path(TRELLUNE_SOURCE_DIR) / "demo";
  std::ifstream in(PhoneModelsPath(demo), std::ios::binary);
  ASSERT_TRUE(in) << PhoneModelsPath(demo);
  // Reads the file byte for byte, so a change in line endings or spacing counts as a difference.
  const std::string shipped{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(shipped, FormatPhoneModels({BuiltinPhoneModels(), {}}))
      << "demo/Profiles/phone-models.ini differs from FormatPhoneModels(BuiltinPhoneModels())";
  // The shipped file must load without warnings, not just match the formatted text.
  EXPECT_EQ(LoadPhoneModels(demo), (PhoneModels{BuiltinPhoneModels(), {}}));
}

class PhoneModelsFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the current test, so tests in this fixture never share files.
    app_ = fs::path(testing::TempDir()) /
           ("trellune_models_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(app_);
    fs::create_directories(app_);
  }
  void TearDown() override { fs::remove_all(app_); }
  fs::path app_;
};

TEST_F(PhoneModelsFolder, WithoutTheFileTheBuiltInTableIsAll) {
  // The app folder is checked twice, first without and then with an empty profiles directory;
  // neither case is an error, and no warning appears.
  EXPECT_EQ(LoadPhoneModels(app_), (PhoneModels{BuiltinPhoneModels(), {}}));
  fs::create_directories(ProfilesDir(app_));
  EXPECT_EQ(LoadPhoneModels(app_), (PhoneModels{BuiltinPhoneModels(), {}}));
}

TEST_F(PhoneModelsFolder, TheFileBesideTheProfilesIsReadAndIsNoProfile) {
  const fs::path file = ProfilesDir(app_) / "phone-models.ini";
  EXPECT_EQ(PhoneModelsPath(app_), file);
  // icon = 300 is out of range, so that line is skipped with a warning, and W220 keeps the default
  // icon.
  WriteText(file, "[W220]\nscreen = 128x160\nicon = 300\n");
  WriteText(ProfilesDir(app_) / "R364.prf", "[mma_ucp format]\n");
  const PhoneModels models = LoadPhoneModels(app_);
  EXPECT_EQ(models.models.back(), DefaultPhoneModel("W220", 128, 160));
  ASSERT_EQ(models.warnings.size(), 1u);
  // LoadPhoneModels names the file by its full path in warnings, and gives them the caption "Phone
  // models".
  EXPECT_EQ(models.warnings[0].text.rfind(file.string() + ", line 3: icon must be", 0), 0u)
      << models.warnings[0].text;
  EXPECT_EQ(models.warnings[0].caption, "Phone models");
  // ScanProfiles lists only the .prf file; the models file beside it is not taken for a profile.
  EXPECT_EQ(ScanProfiles(app_), std::vector<std::string>{"R364"});
}

// The folder is the user's: whatever stands there in place of the file is refused at once
// with a message that names it, and the built-in table is in effect.
TEST_F(PhoneModelsFolder, AnythingButARegularFileWithinTheCapIsRefused) {
  const fs::path file = PhoneModelsPath(app_);
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
       "it is a named pipe (FIFO), not a regular file"},
      {"folder", [&] { fs::create_directory(file); }, "it is a folder"},
      {"link to a device", [&] { fs::create_symlink("/dev/zero", file); },
       "it is a device, not a regular file"},
      {"one byte over the cap",
       [&] { WriteText(file, "#" + std::string(kPhoneModelsReadLimit, ' ')); },
       "it is larger than the 262,144 bytes such a file can have"},
  };
  for (const auto& c : cases) {
    // The profiles directory is created before each case, because make() creates only the entry
    // itself.
    fs::create_directories(file.parent_path());
    c.make();
    const PhoneModels models = LoadPhoneModels(app_);
    // On any refusal the rows are exactly the built-in ones, and only one warning explains why.
    EXPECT_EQ(models.models, BuiltinPhoneModels()) << c.what;
    ASSERT_EQ(models.warnings.size(), 1u) << c.what;
    EXPECT_NE(models.warnings[0].text.find(file.string()), std::string::npos)
        << c.what << ": " << models.warnings[0].text;
    EXPECT_NE(models.warnings[0].text.find(c.reason), std::string::npos)
        << c.what << ": " << models.warnings[0].text;
    EXPECT_NE(models.warnings[0].text.find("the built-in phone models are used"),
              std::string::npos);
    // remove_all takes away a folder as well as a pipe. For the symlink it removes the link, not
    // /dev/zero.
    fs::remove_all(file);
  }
  // At the cap itself the file is read.
  WriteText(file, "#" + std::string(kPhoneModelsReadLimit - 1, ' '));
  EXPECT_EQ(LoadPhoneModels(app_), (PhoneModels{BuiltinPhoneModels(), {}}));
}

}  // namespace
}  // namespace trellune
