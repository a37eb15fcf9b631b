// Writing a menu to a phone: the check against the phone's dialect after its menu is read,
// with the phone's profile or, without a usable one, the menu the phone holds; the backup
// labelled with the phone as identified.
#include "menu_write.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/menu_bytes.h"
#include "phone/phone_fixture.h"
#include "phone_link.h"
#include "virtual_phone.h"

namespace trellune {
namespace {

namespace fs = std::filesystem;
using phone::test::PhoneFolder;
using phone::test::ReadFile;
using phone::test::RecordingProgress;
using phone::test::RecordingSleeper;
using phone::test::WriteFile;
using test::Bytes;
using test::MenuFile;

const Bytes kMenu36 = MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "WebAccess"}});
const Bytes kMenu22 = MenuFile(22, {{0, 9, 255, 255, 0, 0x41, "WebAccess"}});
const Bytes kGames36 = MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "Games"}});
const Bytes kStub(30, 0xAB);  // a phone menu too short to show anything

// The fixture's phone (firmware X1) with its menu, its profile folder and a work folder.
struct Phone {
  // `faults`: the phone's faults file (docs/virtual-phone.md), read when it connects.
  explicit Phone(const std::string& name, const std::string& faults = "")
      : folder(name),
        faulty((folder.Faults(faults), true)),
        api(folder.Dir()),
        link(api, sleeper, {nullptr, nullptr, nullptr}),
        transfers(api, link.Session(), sleeper, progress),
        work(folder.Dir().string() + "_work") {
    fs::remove_all(work);
    fs::create_directories(work / "Profiles");
    link.ConnectPhone();
    api.Poll();
  }
  ~Phone() { fs::remove_all(work); }

  MenuWritePlan Prepare(const Bytes& bytes) {
    return PrepareMenuWrite(transfers, work / "Profiles", "X1", {"E398", "X1_Y2"}, bytes,
                            "The menu");
  }
  fs::path ProfileFile() const { return work / "Profiles" / "X1.prf"; }

  PhoneFolder folder;
  bool faulty;
  phone::VirtualPhone api;
  RecordingSleeper sleeper;
  RecordingProgress progress;
  phone::PhoneLink link;
  phone::PhoneTransfers transfers;
  fs::path work;
};

const char* const kProfile36 =
    "[mma_ucp format]\r\n36 0C 0\r\n[mma items]\r\nPhoneBook\r\nMessage\r\nRecentCall\r\n"
    "Mutilmedia\r\nAlarmClock\r\nMMRingStyle\r\nVoiceRecord\r\nWebAccess\r\n";
const char* const kProfile22 =
    "[mma_ucp format]\r\n22 06 0\r\n[mma items]\r\nPhoneBook\r\nMessage\r\nRecentCall\r\n"
    "Mutilmedia\r\nAlarmClock\r\nMMRingStyle\r\nVoiceRecord\r\nWebAccess\r\n";
const char* const kBrokenProfile = "[mma ucp format]\r\n22 06 0\r\n[mma items]\r\nPhoneBook\r\n";

TEST(MenuWrite, TheMenuIsCheckedAgainstTheProfileElseThePhonesOwnMenu) {
  const std::string noUse = "The phone's profile PROFILE could not be used: ";
  struct Case {
    const char* name;
    const char* profile;     // null: none
    const Bytes* phoneMenu;  // null: the phone has none
    const Bytes* sent;
    std::string refusal;  // empty: it may go
    std::string notice;   // empty: none
    std::optional<int> checkedLength;
  } cases[] = {
      {"profile", kProfile36, &kMenu36, &kMenu36, "", "", 36},
      {"profile refuses a kind", kProfile36, &kMenu36, &kGames36,
       "The menu: record 10 holds the item kind \"Games\", which the phone's profile X1 does not "
       "know; nothing was sent to the phone",
       "", 36},
      {"profile refuses the length", kProfile22, nullptr, &kMenu36,
       "The menu has 36-byte records, but the phone's profile X1 has 22-byte records; nothing "
       "was sent to the phone",
       "", 22},
      {"no profile: the phone's menu", nullptr, &kMenu36, &kMenu22,
       "The menu has 22-byte records, but the menu on the phone has 36-byte records; nothing was "
       "sent to the phone",
       "", 36},
      {"no profile, same length", nullptr, &kMenu22, &kMenu22, "", "", 22},
      {"broken profile: the phone's menu", kBrokenProfile, &kMenu36, &kMenu22,
       "The menu has 22-byte records, but the menu on the phone has 36-byte records; nothing was "
       "sent to the phone\n" +
           noUse +
           "Invalid profile formatting\nThe menu was checked against the menu on the phone "
           "(36-byte records), not against the kinds of the phone's model",
       noUse + "Invalid profile formatting\nThe menu was checked against the menu on the phone "
               "(36-byte records), not against the kinds of the phone's model",
       36},
      {"broken profile, no menu", kBrokenProfile, nullptr, &kMenu22, "",
       noUse + "Invalid profile formatting\nThe phone has no menu: whether it reads "
               "22-byte records could not be checked",
       std::nullopt},
      {"nothing to check against", nullptr, nullptr, &kMenu22, "",
       "The phone has no profile (PROFILE) and no menu: whether it reads 22-byte records could "
       "not be checked",
       std::nullopt},
      {"a phone menu too short to tell", nullptr, &kStub, &kMenu22, "",
       "The phone has no profile (PROFILE) and a menu too short to show its record length: "
       "whether it reads 22-byte records could not be checked",
       std::nullopt},
  };
  for (const Case& c : cases) {
    Phone p(std::string("write_") + c.name);
    if (c.profile) std::ofstream(p.ProfileFile(), std::ios::binary) << c.profile;
    if (c.phoneMenu)
      p.folder.File(phone::kMenuPath, *c.phoneMenu);
    else
      fs::remove(p.folder.Local(phone::kMenuPath));
    auto named = [&](std::string text) {
      if (const std::size_t at = text.find("PROFILE"); at != std::string::npos)
        text.replace(at, 7, p.ProfileFile().string());
      return text;
    };
    const MenuWritePlan plan = p.Prepare(*c.sent);
    EXPECT_EQ(plan.refusal.value_or(""), named(c.refusal)) << c.name;
    EXPECT_EQ(plan.notice.value_or(""), named(c.notice)) << c.name;
    EXPECT_EQ(plan.dialect ? std::optional(plan.dialect->recordLength) : std::nullopt,
              c.checkedLength)
        << c.name;
    EXPECT_EQ(plan.current.missing, c.phoneMenu == nullptr) << c.name;
    if (c.refusal.empty()) {
      WriteFile(p.work / "mma_temp", *c.sent);
      const phone::MenuUpload sent =
          SendMenu(p.transfers, plan, p.work / "mma_temp", *c.sent, p.work / "backups");
      EXPECT_EQ(sent.result, phone::MenuUpload::Sent) << c.name << sent.problem;
      EXPECT_EQ(ReadFile(p.folder.Local(phone::kMenuPath)), *c.sent) << c.name;
    }
  }
}

// What no phone reads is refused before the phone is touched; a phone whose menu cannot be
// read for the backup gets nothing.
TEST(MenuWrite, RefusalsBeforeAnythingIsSent) {
  Phone p("write_refusals", "File_ListEx always\n");
  const Bytes phoneMenu = ReadFile(p.folder.Local(phone::kMenuPath));
  const MenuWritePlan garbage = p.Prepare(Bytes(30, 'x'));
  EXPECT_EQ(garbage.refusal.value_or(""),
            "The menu: mma_ucp is damaged: the file is too short to hold a menu; nothing was sent "
            "to the phone");
  Bytes large = kMenu36;
  large.resize(70000);
  EXPECT_EQ(p.Prepare(large).refusal.value_or(""),
            "The menu is 70000 bytes long, more than the 65,535 bytes a transfer carries; nothing "
            "was sent to the phone");
  EXPECT_TRUE(p.progress.events.empty());  // the phone was not asked anything

  const MenuWritePlan unread = p.Prepare(kMenu36);
  EXPECT_EQ(unread.refusal.value_or(""),
            "Error getting file list\nFile_ListEx failed (injected fault)\nThe phone's menu could "
            "not be backed up; nothing was sent to the phone");
  EXPECT_EQ(ReadFile(p.folder.Local(phone::kMenuPath)), phoneMenu);
}

// The backup is labelled with the phone as it was identified before the write, also when the
// phone is gone by the time the write starts (a user pulled it out during the review).
TEST(MenuWrite, TheBackupKeepsItsLabelWhenThePhoneGoesBeforeTheWrite) {
  Phone p("write_unplugged");
  p.folder.File(phone::kMenuPath, kMenu36);
  const MenuWritePlan plan = p.Prepare(kMenu36);
  ASSERT_FALSE(plan.refusal) << *plan.refusal;
  fs::rename(p.folder.Dir() / "seem", p.folder.Dir() / "seem.away");
  WriteFile(p.work / "mma_temp", kMenu36);
  const phone::MenuUpload upload =
      SendMenu(p.transfers, plan, p.work / "mma_temp", kMenu36, p.work / "backups");
  EXPECT_NE(upload.result, phone::MenuUpload::Sent);
  const std::vector<phone::BackupEntry> backups = phone::ListBackups(p.work / "backups").entries;
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].label.phone, "E398");
  EXPECT_EQ(backups[0].label.firmware, "X1_Y2");
}

}  // namespace
}  // namespace trellune
