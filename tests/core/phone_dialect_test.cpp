// What may go to a phone: the check both the window and the command line run before a write,
// and the words for a file that no kind list matches.
#include "profiles/phone_dialect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/menu_bytes.h"
#include "mma/menu_reader.h"

namespace trellune {
namespace {

using test::Bytes;
using test::MenuFile;

namespace fs = std::filesystem;

// A file whose main item has this name, read with the built-in kinds: the words for the stop.
std::string ReasonFor(const std::string& name) {
  const Bytes file = MenuFile(36, {{0, 9, 255, 255, 0, 0x41, name}});
  MenuDocument doc;
  try {
    ReadMenuBytes(file, doc);
  } catch (const ProfileMismatch& e) {
    EXPECT_EQ(e.Record(), 10);
    return UnknownKindReason(e, "no profile knows");
  }
  return "read";
}

TEST(UnknownKind, ANameFieldWithoutANameIsNoMenuFile) {
  struct Case {
    std::string name;
    std::string reason;
  } cases[] = {
      {"Weather", "record 10 holds the item kind \"Weather\", which no profile knows"},
      {"Text Mgs", "record 10 holds the item kind \"Text Mgs\", which no profile knows"},
      {std::string("\x7F"
                   "ELF\x02\x01",
                   6),
       "it is not a menu file: the name field of record 10 holds the bytes 7F 45 4C 46 02 01, "
       "not an item kind"},
      {")",
       "it is not a menu file: the name field of record 10 holds the bytes 29, not an item "
       "kind"},
      {"{\"format\": 36",
       "it is not a menu file: the name field of record 10 holds the bytes 7B "
       "22 66 6F 72 6D 61 74 ..., not an item kind"},
      {"",
       "it is not a menu file: the name field of record 10 is empty where an item kind "
       "belongs"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReasonFor(c.name), c.reason) << c.name;
  EXPECT_EQ(ReasonFor("WebAccess"), "read");
}

class PhoneDialectTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / "phone_dialect";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "R22.prf", std::ios::binary)
        << "[mma_ucp format]\r\n22 06 0\r\n[mma items]\r\nPhoneBook\r\nMessage\r\nRecentCall\r\n"
           "Mutilmedia\r\nAlarmClock\r\nMMRingStyle\r\nVoiceRecord\r\nWebAccess\r\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PhoneDialectTest, OnlyAWholeMenuInThePhonesDialectMayGo) {
  const PhoneProfile none = FindPhoneProfile(dir_, "R99");  // no profile for this firmware
  EXPECT_FALSE(none.found || none.dialect);
  EXPECT_EQ(none.file, dir_ / "R99.prf");
  const PhoneProfile out = FindPhoneProfile(dir_, "../R22");  // nor out of the folder
  EXPECT_FALSE(out.found || out.dialect);
  EXPECT_TRUE(out.file.empty());
  const auto dialect = FindPhoneProfile(dir_, "R22").dialect;
  ASSERT_TRUE(dialect);
  EXPECT_EQ(dialect->profileName, "R22");
  EXPECT_EQ(dialect->recordLength, 22);
  EXPECT_EQ(dialect->kinds.KnownKindCount, 9u);  // and "Custom item"

  const Bytes web22 = MenuFile(22, {{0, 9, 255, 255, 0, 0x41, "WebAccess"}});
  const Bytes web36 = MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "WebAccess"}});
  const Bytes games22 = MenuFile(22, {{0, 9, 255, 255, 0, 0x41, "Games"}});
  const Bytes cut(web22.begin(), web22.end() - 5);
  struct Case {
    const Bytes* menu;
    bool withProfile;
    std::optional<std::string> problem;
  } cases[] = {
      {&web22, true, std::nullopt},
      {&web36, true,
       "The menu has 36-byte records, but the phone's profile R22 has 22-byte records"},
      {&web36, false, std::nullopt},  // a phone without a profile: any record length
      {&games22, true,
       "The menu: record 10 holds the item kind \"Games\", which the phone's profile R22 does "
       "not know"},
      {&games22, false, std::nullopt},
      {&cut, true,
       "The menu: mma_ucp ends inside its item records; the items after the last "
       "whole record are missing"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuProblemForPhone(*c.menu, "The menu", c.withProfile ? &*dialect : nullptr),
              c.problem);

  // A profile whose reading stopped early tells no dialect, and says why; one that leaves out
  // kinds the program does not know is used, with its warning.
  std::ofstream(dir_ / "Broken.prf", std::ios::binary) << "[mma ucp format]\r\n36 0C 0\r\n";
  const PhoneProfile broken = FindPhoneProfile(dir_, "Broken");
  EXPECT_TRUE(broken.found);
  EXPECT_FALSE(broken.dialect);
  EXPECT_EQ(broken.problem, "Invalid profile formatting");
  fs::create_directories(dir_ / "Folder.prf");
  const PhoneProfile folder = FindPhoneProfile(dir_, "Folder");
  EXPECT_FALSE(folder.dialect);
  EXPECT_NE(folder.problem.find((dir_ / "Folder.prf").string()), std::string::npos)
      << folder.problem;
  std::ofstream(dir_ / "Odd.prf", std::ios::binary)
      << "[mma_ucp format]\r\n22 06 0\r\n[mma items]\r\nPhoneBook\r\nNoSuchKind\r\n";
  const PhoneProfile odd = FindPhoneProfile(dir_, "Odd");
  ASSERT_TRUE(odd.dialect);
  EXPECT_EQ(odd.dialect->recordLength, 22);
  EXPECT_EQ(odd.dialect->messages.size(), 1u);

  // Without a usable profile, the phone's own menu shows the record length.
  EXPECT_EQ(DialectOfPhoneMenu(web22)->recordLength, 22);
  EXPECT_EQ(DialectOfPhoneMenu(web36)->recordLength, 36);
  EXPECT_EQ(DialectOfPhoneMenu(web36)->source, PhoneDialect::Source::PhoneMenu);
  EXPECT_FALSE(DialectOfPhoneMenu(Bytes(41, 0)));

  const fs::path missing = dir_ / "missing";
  EXPECT_EQ(MenuFileProblemForPhone(missing, &*dialect),
            "Cannot open " + missing.string() + ": No such file or directory");
}

}  // namespace
}  // namespace trellune
