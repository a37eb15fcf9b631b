#include "transfers.h"

#include <gtest/gtest.h>

#include "menu_upload.h"
#include "phone/phone_fixture.h"
#include "virtual_phone.h"

namespace trellune::phone {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::PhoneFolder;
using test::ReadFile;
using test::RecordingProgress;
using test::RecordingSleeper;

// A VirtualPhone whose chosen operations misbehave for one path.
class Faulty : public VirtualPhone {
 public:
  using VirtualPhone::VirtualPhone;
  std::string failOpenOf;  // File_Create of this path fails
  int shortBy = 0;         // File_Read returns this many bytes fewer (more when negative)
  bool zeroVolumeReply = false;
  bool garbleWrites = false;            // the phone stores something else than it was sent
  bool closeFailsAfterStoring = false;  // the phone stores the file, then reports a failure
  int File_Close() override {
    const int closed = VirtualPhone::File_Close();
    return closeFailsAfterStoring ? kFailure : closed;
  }
  bool failWrites = false;
  int File_Write(const std::uint8_t* b, int size) override {
    if (failWrites) return kFailure;
    if (!garbleWrites || size == 0) return VirtualPhone::File_Write(b, size);
    std::vector<std::uint8_t> changed(b, b + size);
    changed[0] ^= 0xFF;
    return VirtualPhone::File_Write(changed.data(), size);
  }
  std::string failReadOf;  // File_Read of this path fails
  int File_Create(const char* path, std::uint32_t a) override {
    if (path == failOpenOf) return kFailure;
    open = path;
    return VirtualPhone::File_Create(path, a);
  }
  int File_Read(std::uint8_t* b, int size, int left) override {
    attemptsLeft.push_back(left);
    if (open == failReadOf) return kFailure;
    const int got = VirtualPhone::File_Read(b, size, left);
    if (got == kFailure) return got;
    if (shortBy < 0) std::fill_n(b + got, -shortBy, std::uint8_t('+'));
    return std::max(0, got - shortBy);
  }
  int File_VolInfo(std::uint8_t* b, int size) override {
    const int r = VirtualPhone::File_VolInfo(b, size);
    if (zeroVolumeReply) b[0] = 0;
    return r;
  }
  std::vector<int> attemptsLeft;
  std::string open;  // the path opened last
};

struct Harness {
  explicit Harness(const PhoneFolder& folder)
      : api(folder.Dir()),
        link(api, sleeper, {nullptr, nullptr, nullptr}),
        transfers(api, link.Session(), sleeper, progress),
        work(folder.Dir().parent_path() / (folder.Dir().filename().string() + "_work")) {
    fs::remove_all(work);
    fs::create_directories(work);
    link.ConnectPhone();
    api.Poll();
  }
  ~Harness() { fs::remove_all(work); }
  fs::path Pull() { return Copied(work / "mma_temp", work / "j2mest_temp"); }
  // The menu's copy when the read made one; the messages it had go to `messages`, as the
  // window shows them.
  fs::path Copied(const fs::path& menu, const fs::path& list) {
    const PhoneFilesRead read = transfers.ReadPhoneFiles(menu, list);
    Note(read.menu);
    Note(read.midlets);
    return read.menu ? menu : fs::path();
  }
  bool Note(const TransferResult& result) {
    if (!result) messages.push_back(result.error);
    return bool(result);
  }

  Faulty api;
  RecordingSleeper sleeper;
  RecordingProgress progress;
  PhoneLink link;
  std::vector<std::string> messages;
  PhoneTransfers transfers;
  fs::path work;
};

TEST(ReadPhoneFiles, CopiesTheMenuAndTheMidletList) {
  PhoneFolder folder("xfer_read");
  Harness h(folder);
  EXPECT_EQ(h.Pull(), h.work / "mma_temp");
  EXPECT_EQ(ReadFile(h.work / "mma_temp"), Bytes("menu bytes"));
  EXPECT_EQ(ReadFile(h.work / "j2mest_temp"), Bytes("midlets"));
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(h.link.Session().PhoneFileList.size(), 3u);
  EXPECT_EQ(h.link.Session().PhoneVolumes, (std::vector<char>{'a', 'b', 'c'}));
  EXPECT_EQ(h.progress.events,
            (std::vector<std::string>{
                "Retrieving file list from /a/", "show", "Retrieving file list from /a/ 33%",
                "Retrieving file list from /a/ 67%", "Retrieving file list from /a/ 100%",
                "Reading mma_ucp", "Reading J2MEST", "close"}));
  EXPECT_EQ(h.api.attemptsLeft, (std::vector<int>{9, 9}));  // one open attempt used for each
}

// The stock menu beside the menu is read into memory after the menu is copied and before the
// MIDlet list. A phone without one reads as before; one that cannot be read is only a
// warning: the menu copy and the MIDlet list are there, and the progress window is closed.
TEST(ReadPhoneFiles, ReadsTheStockMenuWhenThePhoneHasOne) {
  const std::vector<std::string> allThree = {"Reading mma_ucp", "Reading mma_dcp",
                                             "Reading J2MEST"};
  const std::vector<std::string> noStock = {"Reading mma_ucp", "Reading J2MEST"};
  struct Case {
    const char* what;
    std::function<void(const PhoneFolder&, Faulty&)> setup;
    std::optional<std::vector<std::uint8_t>> stock;
    std::string error;
    std::vector<std::string> reads;  // the captions of the reads, in order
  } cases[] = {
      {"a stock menu",
       [](const PhoneFolder& f, Faulty&) { f.File(kStockMenuPath, Bytes("stock menu")); },
       Bytes("stock menu"), "", allThree},
      {"an empty stock menu", [](const PhoneFolder& f, Faulty&) { f.File(kStockMenuPath, {}); },
       std::vector<std::uint8_t>{}, "", allThree},
      {"no stock menu", nullptr, std::nullopt, "", noStock},
      {"a stock menu that does not open",
       [](const PhoneFolder& f, Faulty& api) {
         f.File(kStockMenuPath, Bytes("stock menu"));
         api.failOpenOf = kStockMenuPath;
       },
       std::nullopt, "Error opening mma_dcp", noStock},
      {"a stock menu that cannot be read",
       [](const PhoneFolder& f, Faulty& api) {
         f.File(kStockMenuPath, Bytes("stock menu"));
         api.failReadOf = kStockMenuPath;
       },
       std::nullopt, "Error reading mma_dcp", allThree},
      {"a stock menu too large for a transfer",
       [](const PhoneFolder& f, Faulty&) {
         f.File(kStockMenuPath, std::vector<std::uint8_t>(70000, 1));
       },
       std::nullopt,
       "mma_dcp on the phone is 70000 bytes long; a transfer carries at most 65,535 bytes",
       noStock},
  };
  for (const Case& c : cases) {
    PhoneFolder folder("xfer_stock");
    Harness h(folder);
    if (c.setup) c.setup(folder, h.api);
    const PhoneFilesRead read =
        h.transfers.ReadPhoneFiles(h.work / "mma_temp", h.work / "j2mest_temp");
    EXPECT_TRUE(read.menu) << c.what << ": " << read.menu.error;
    EXPECT_EQ(ReadFile(h.work / "mma_temp"), Bytes("menu bytes")) << c.what;
    EXPECT_TRUE(read.midlets) << c.what << ": " << read.midlets.error;
    EXPECT_EQ(ReadFile(h.work / "j2mest_temp"), Bytes("midlets")) << c.what;
    EXPECT_EQ(read.stock, c.stock) << c.what;
    EXPECT_EQ(read.stockRead.error, c.error) << c.what;
    EXPECT_FALSE(read.stockRead.phoneGone) << c.what;
    std::vector<std::string> reads;
    for (const std::string& e : h.progress.events)
      if (e.starts_with("Reading ")) reads.push_back(e);
    EXPECT_EQ(reads, c.reads) << c.what;
    EXPECT_FALSE(h.progress.shown) << c.what;
  }
}

TEST(ReadPhoneFiles, J2mestInTheInstalledFolderAndStaleCopies) {
  PhoneFolder folder("xfer_installed");
  fs::remove(folder.Local("/a/mobile/kjava/J2MEST"));
  folder.File("/a/mobile/kjava/installed/J2MEST", Bytes("installed list"));
  Harness h(folder);
  ASSERT_FALSE(h.Pull().empty());
  EXPECT_EQ(ReadFile(h.work / "j2mest_temp"), Bytes("installed list"));

  // A phone without any J2MEST: the copy from the earlier phone is gone, the menu is there.
  fs::remove(folder.Local("/a/mobile/kjava/installed/J2MEST"));
  EXPECT_FALSE(h.Pull().empty());
  EXPECT_FALSE(fs::exists(h.work / "j2mest_temp"));
  EXPECT_TRUE(h.messages.empty());
  EXPECT_FALSE(h.progress.shown);
}

TEST(ReadPhoneFiles, TheCopyHoldsWhatThePhoneReturned) {
  PhoneFolder folder("xfer_grown");
  Harness h(folder);
  h.api.shortBy = -2;  // the file grew after it was listed
  ASSERT_FALSE(h.Pull().empty());
  EXPECT_EQ(ReadFile(h.work / "mma_temp"), Bytes("menu bytes++"));
}

TEST(ReadPhoneFiles, CountIsRetried300MsApart) {
  PhoneFolder folder("xfer_count");
  folder.Faults("File_CountEx 3\n");
  Harness h(folder);
  ASSERT_FALSE(h.Pull().empty());
  EXPECT_EQ(h.sleeper.pauses, (std::vector<int>{300, 300, 300}));
  EXPECT_EQ(h.link.Session().PhoneFileList.size(), 3u);
}

TEST(ReadPhoneFiles, OpensAreRetriedAndTheAttemptsLeftArePassedOn) {
  PhoneFolder folder("xfer_open");
  folder.Faults("File_Create 4\n");
  Harness h(folder);
  ASSERT_FALSE(h.Pull().empty());
  EXPECT_EQ(h.sleeper.pauses, std::vector<int>(4, 300));
  EXPECT_EQ(h.api.attemptsLeft, (std::vector<int>{5, 9}));
}

TEST(ReadPhoneFiles, EachFailureHasItsMessage) {
  struct Case {
    const char* what;
    std::string faults;
    std::function<void(const PhoneFolder&, Faulty&)> setup;
    const char* message;
    bool menuCopied;
    std::size_t pauses;
  } cases[] = {
      {"volumes", "File_VolInfo 1\n", nullptr, "Error getting volume info", false, 0},
      {"count", "File_CountEx always\n", nullptr, "Error getting file count", false, 10},
      {"list", "File_ListEx 1\n", nullptr,
       "Error getting file list\nFile_ListEx failed (injected fault)", false, 0},
      {"open menu", "File_Create always\n", nullptr, "Error opening mma_ucp", false, 10},
      {"read menu", "File_Read 1\n", nullptr, "Error reading mma_ucp", false, 0},
      {"no menu on the phone", "",
       [](const PhoneFolder& f, Faulty&) { fs::remove(f.Local("/a/mobile/system/mma_ucp")); },
       "Error opening mma_ucp", false, 0},
      {"short read", "", [](const PhoneFolder&, Faulty& api) { api.shortBy = 1; },
       "Error reading mma_ucp", false, 0},
      {"menu too large", "",
       [](const PhoneFolder& f, Faulty&) {
         f.File("/a/mobile/system/mma_ucp", std::vector<std::uint8_t>(70000, 1));
       },
       "mma_ucp on the phone is 70000 bytes long; a transfer carries at most 65,535 bytes", false,
       0},
      {"open J2MEST", "",
       [](const PhoneFolder&, Faulty& api) { api.failOpenOf = "/a/mobile/kjava/J2MEST"; },
       "Error opening J2MEST", true, 10},
      {"read J2MEST", "File_Read 0\n",
       [](const PhoneFolder& f, Faulty&) {
         f.File("/a/mobile/kjava/J2MEST", std::vector<std::uint8_t>(66000, 1));
       },
       "J2MEST on the phone is 66000 bytes long; a transfer carries at most 65,535 bytes", true, 0},
  };
  for (const Case& c : cases) {
    PhoneFolder folder("xfer_fail");
    folder.Faults(c.faults);
    Harness h(folder);
    if (c.setup) c.setup(folder, h.api);
    test::WriteFile(h.work / "j2mest_temp", Bytes("old phone's list"));
    const fs::path got = h.Pull();
    EXPECT_EQ(h.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(!got.empty(), c.menuCopied) << c.what;
    EXPECT_EQ(fs::exists(h.work / "mma_temp"), c.menuCopied) << c.what;
    EXPECT_FALSE(fs::exists(h.work / "j2mest_temp")) << c.what;
    EXPECT_FALSE(h.progress.shown) << c.what;
    EXPECT_EQ(h.sleeper.pauses.size(), c.pauses) << c.what;
  }
}

// The local copies: a menu copy that cannot be written ends the read with the system's reason;
// a MIDlet list copy that cannot be written leaves the menu copy whole and usable. The
// progress window is closed either way and nothing is thrown.
TEST(ReadPhoneFiles, LocalCopiesThatCannotBeWrittenAreReported) {
  PhoneFolder folder("xfer_local");
  {
    Harness h(folder);
    const fs::path menu = h.work / "no such folder" / "mma_temp";
    EXPECT_TRUE(h.Copied(menu, h.work / "j2mest_temp").empty());
    EXPECT_EQ(h.messages, std::vector<std::string>{"Cannot write the copy of mma_ucp to " +
                                                   menu.string() + ": No such file or directory"});
    EXPECT_FALSE(h.progress.shown);
  }
  {
    Harness h(folder);
    const fs::path list = h.work / "j2mest_temp";
    fs::create_directories(list);  // a folder where the copy should go
    EXPECT_EQ(h.Copied(h.work / "mma_temp", list), h.work / "mma_temp");
    EXPECT_EQ(ReadFile(h.work / "mma_temp"), Bytes("menu bytes"));
    EXPECT_EQ(h.messages, std::vector<std::string>{"Cannot write the copy of J2MEST to " +
                                                   list.string() + ": Is a directory"});
    EXPECT_FALSE(h.progress.shown);
    EXPECT_TRUE(fs::is_directory(list));  // never removed: it is not a copy
  }
}

TEST(WritePhoneMenu, SendsTheWholeFileOrSaysWhy) {
  PhoneFolder folder("xfer_write");
  Harness h(folder);
  std::vector<std::uint8_t> menu(kMaxTransfer);
  for (std::size_t i = 0; i < menu.size(); ++i) menu[i] = std::uint8_t(i);
  test::WriteFile(h.work / "mma_temp", menu);
  EXPECT_TRUE(h.Note(h.transfers.WritePhoneMenu(h.work / "mma_temp")));
  EXPECT_EQ(ReadFile(folder.Local("/a/mobile/system/mma_ucp")), menu);
  EXPECT_TRUE(h.link.Session().SavedToPhone);

  EXPECT_TRUE(h.Note(h.transfers.RestartPhone()));
  EXPECT_FALSE(h.link.Session().SavedToPhone);
  EXPECT_EQ(ReadFile(folder.Dir() / "restarts"), Bytes("1\n"));

  menu.push_back(0);
  test::WriteFile(h.work / "mma_temp", menu);
  EXPECT_FALSE(h.Note(h.transfers.WritePhoneMenu(h.work / "mma_temp")));
  EXPECT_EQ(h.messages.back(),
            "The menu file is larger than the 65,535 bytes a transfer carries; it was not sent");
  EXPECT_EQ(ReadFile(folder.Local("/a/mobile/system/mma_ucp")).size(), std::size_t(kMaxTransfer));

  EXPECT_FALSE(h.Note(h.transfers.WritePhoneMenu(h.work / "missing")));
  EXPECT_EQ(h.messages.back(),
            "Cannot read " + (h.work / "missing").string() + ": No such file or directory");

  test::WriteFile(h.work / "mma_temp", Bytes("small"));
  // The phone stores the file as it is closed: a close that fails is a write that failed.
  const std::vector<std::uint8_t> onPhone = ReadFile(folder.Local("/a/mobile/system/mma_ucp"));
  for (auto [faults, message] : {std::pair{"File_Create always\n", "Error creating file"},
                                 std::pair{"File_Write 1\n", "Error writing file"},
                                 std::pair{"File_Close 1\n", "Error writing file"}}) {
    folder.Faults(faults);
    Harness f(folder);
    test::WriteFile(f.work / "mma_temp", Bytes("small"));
    EXPECT_FALSE(f.Note(f.transfers.WritePhoneMenu(f.work / "mma_temp"))) << faults;
    EXPECT_EQ(f.messages, std::vector<std::string>{message});
    EXPECT_FALSE(f.link.Session().SavedToPhone);
    EXPECT_EQ(ReadFile(folder.Local("/a/mobile/system/mma_ucp")), onPhone) << faults;
  }

  // A restart the phone refuses is said, and the saved menu still waits for it.
  folder.Faults("P2K_Restart 1\n");
  Harness r(folder);
  test::WriteFile(r.work / "mma_temp", Bytes("small"));
  ASSERT_TRUE(r.Note(r.transfers.WritePhoneMenu(r.work / "mma_temp")));
  EXPECT_FALSE(r.Note(r.transfers.RestartPhone()));
  EXPECT_EQ(r.messages, std::vector<std::string>{"Error restarting the phone"});
  EXPECT_TRUE(r.link.Session().SavedToPhone);
}

// The menu goes to the phone only after the phone's own was kept; what the phone holds
// afterwards is read back, and anything but the menu sent is no success.
TEST(UploadMenu, KeepsABackupWritesAndReadsBack) {
  PhoneFolder folder("xfer_upload");
  Harness h(folder);
  const fs::path backups = h.work / "backups";
  const std::vector<std::uint8_t> menu = Bytes("new menu");
  test::WriteFile(h.work / "mma_temp", menu);

  MenuUpload sent = UploadMenu(h.transfers, h.work / "mma_temp", menu, backups);
  EXPECT_EQ(sent.result, MenuUpload::Sent);
  EXPECT_EQ(sent.problem, "");
  EXPECT_EQ(ReadFile(folder.Local("/a/mobile/system/mma_ucp")), menu);
  ASSERT_FALSE(sent.backup.empty());
  EXPECT_EQ(sent.backup.parent_path(), backups);
  EXPECT_TRUE(sent.backup.filename().string().starts_with("mma_ucp-"));
  EXPECT_EQ(ReadFile(sent.backup), Bytes("menu bytes"));
  EXPECT_EQ(sent.PreviousMenu(),
            "the phone's previous menu is in backups/" + sent.backup.filename().string());
  // Another upload in the same second keeps its own backup, labelled with the phone.
  MenuUpload again = UploadMenu(h.transfers, h.work / "mma_temp", menu, backups,
                                BackupLabel{"E398", "R3443H1_G_0A.65.45R"});
  EXPECT_NE(again.backup, sent.backup);
  EXPECT_EQ(ReadFile(again.backup), menu);
  // The list: newest first, with the label where one was kept, the label files left out.
  const std::vector<BackupEntry> listed = ListBackups(backups).entries;
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].path, again.backup);
  EXPECT_EQ(listed[0].label.phone, "E398");
  EXPECT_EQ(listed[0].label.firmware, "R3443H1_G_0A.65.45R");
  EXPECT_EQ(listed[0].size, menu.size());
  EXPECT_EQ(listed[1].path, sent.backup);
  EXPECT_EQ(listed[1].label.phone, "");
  EXPECT_EQ(listed[1].when.size(), std::string("2026-12-11 15:30:00").size());
  EXPECT_EQ(listed[1].when.substr(0, 4), sent.backup.filename().string().substr(8, 4));
  EXPECT_TRUE(ListBackups(h.work / "none").entries.empty());

  // The phone stores something else: Differs, with the backup named.
  h.api.garbleWrites = true;
  MenuUpload differs = UploadMenu(h.transfers, h.work / "mma_temp", Bytes("other"), backups);
  EXPECT_EQ(differs.result, MenuUpload::Differs);
  EXPECT_EQ(differs.problem,
            "The menu on the phone differs from what was sent; " + differs.PreviousMenu());
  h.api.garbleWrites = false;

  // A phone without a menu has nothing to keep.
  fs::remove(folder.Local("/a/mobile/system/mma_ucp"));
  MenuUpload fresh = UploadMenu(h.transfers, h.work / "mma_temp", menu, backups);
  EXPECT_EQ(fresh.result, MenuUpload::Sent);
  EXPECT_TRUE(fresh.backup.empty());
  EXPECT_EQ(fresh.PreviousMenu(), "the phone had no menu before");

  // A backup that cannot be kept stops the upload before anything is sent.
  folder.File("/a/mobile/system/mma_ucp", Bytes("kept"));
  test::WriteFile(h.work / "not_a_folder", Bytes("x"));
  MenuUpload stopped =
      UploadMenu(h.transfers, h.work / "mma_temp", menu, h.work / "not_a_folder" / "backups");
  EXPECT_EQ(stopped.result, MenuUpload::NotSent);
  EXPECT_TRUE(stopped.problem.ends_with(
      "\nThe phone's menu could not be backed up; nothing was sent to the phone"))
      << stopped.problem;
  EXPECT_EQ(ReadFile(folder.Local("/a/mobile/system/mma_ucp")), Bytes("kept"));
}

// A failed write says, below the transfer's own text, what the phone holds now: read back,
// the menu it had, or something else (then never taken for the menu it had).
TEST(UploadMenu, AFailedWriteSaysWhatThePhoneHoldsNow) {
  PhoneFolder folder("xfer_upload_failed");
  folder.Faults("File_Write 1\n");
  Harness h(folder);
  const std::vector<std::uint8_t> menu = Bytes("new menu");
  test::WriteFile(h.work / "mma_temp", menu);
  const BackupLabel label{"E398", "R1_X"};

  MenuUpload refused = UploadMenu(h.transfers, h.work / "mma_temp", menu, h.work / "b", label);
  EXPECT_EQ(refused.result, MenuUpload::NotSent);
  EXPECT_EQ(refused.problem,
            "Error writing file\nThe phone E398 did not take the menu; its menu "
            "is as it was (it is also kept in b/" +
                refused.backup.filename().string() + ")");
  EXPECT_EQ(ReadFile(folder.Local("/a/mobile/system/mma_ucp")), Bytes("menu bytes"));

  h.api.closeFailsAfterStoring = true;
  MenuUpload damaged = UploadMenu(h.transfers, h.work / "mma_temp", menu, h.work / "b", label);
  EXPECT_EQ(damaged.result, MenuUpload::Differs);
  EXPECT_EQ(damaged.problem.substr(0, damaged.problem.find('\n') + 1), "Error writing file\n");
  EXPECT_TRUE(damaged.problem.ends_with(
      "\nThe menu of the phone E398 changed all the same and may be damaged; the phone's "
      "previous menu is in b/" +
      damaged.backup.filename().string()))
      << damaged.problem;
  EXPECT_EQ(ReadFile(damaged.backup), Bytes("menu bytes"));

  // A phone that had no menu still has none.
  h.api.closeFailsAfterStoring = false;
  h.api.failWrites = true;
  fs::remove(folder.Local("/a/mobile/system/mma_ucp"));
  MenuUpload none = UploadMenu(h.transfers, h.work / "mma_temp", menu, h.work / "b", label);
  EXPECT_EQ(none.result, MenuUpload::NotSent);
  EXPECT_EQ(none.problem,
            "Error writing file\nThe phone E398 did not take the menu; it still has none");
}

TEST(RetrievePictureList, ListsGifsOfEveryVolumeButB) {
  PhoneFolder folder("xfer_pictures");
  Harness h(folder);
  h.transfers.RetrievePictureList();
  const auto& list = h.link.Session().PictureList;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Path(), "/a/mobile/picture/one.gif");
  EXPECT_EQ(list[1].Path(), "/c/pic/Three.GIF");
  EXPECT_EQ(list[1].FileSize, 9u);
  EXPECT_EQ(h.progress.events.front(), "show");
  EXPECT_EQ(h.progress.events[1], "Retrieving picture list from volume a");
  EXPECT_EQ(h.progress.events.back(), "close");

  // A volume whose pictures cannot be counted or listed is left out, and named.
  for (const char* fault : {"File_CountEx 1\n", "File_ListEx 1\n"}) {
    folder.Faults(fault);
    Harness f(folder);
    EXPECT_EQ(f.transfers.RetrievePictureList().error,
              "The pictures of volume a could not be listed")
        << fault;
    ASSERT_EQ(f.link.Session().PictureList.size(), 1u);
    EXPECT_EQ(f.link.Session().PictureList[0].Path(), "/c/pic/Three.GIF");
  }
  folder.Faults("");

  Harness zero(folder);
  zero.api.zeroVolumeReply = true;
  zero.transfers.RetrievePictureList();
  EXPECT_TRUE(zero.link.Session().PictureList.empty());

  fs::rename(folder.Dir() / "seem", folder.Dir() / "gone");
  h.api.Poll();
  h.transfers.RetrievePictureList();
  EXPECT_TRUE(h.link.Session().PictureList.empty());
  fs::rename(folder.Dir() / "gone", folder.Dir() / "seem");
}

TEST(PhoneTransfers, VolumeReplies) {
  struct Case {
    std::vector<std::uint8_t> reply;
    std::vector<char> volumes;
  } cases[] = {
      {{'/', 'a', 0xFE, '/', 'b', 0xFE, '/', 'c', 0x00, '/', 'd'}, {'a', 'b', 'c'}},
      {{0, 'a', 0xFE}, {}},
      {{'/', 'a', 0xFE, 'x', 'b', 0xFE}, {'a'}},
      {{'/', 'a', 0xFE, 0, 'b'}, {'a'}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PhoneTransfers::ParseVolumes(c.reply.data(), c.reply.size()), c.volumes);
}

TEST(PhoneTransfers, ListProgressCaption) {
  PhoneFolder folder("xfer_progress");
  Harness h(folder);
  h.Pull();
  h.progress.events.clear();
  h.progress.caption = "Retrieving file list from /a/";
  // The caption of the running operation is the one ReadPhoneFiles set last.
  h.transfers.OnListProgress(0, 2, 5);
  EXPECT_EQ(h.progress.caption, "Reading J2MEST 40%");
  EXPECT_EQ(h.progress.percent, 40);
  h.transfers.OnListProgress(0, 2, 5);
  EXPECT_EQ(h.progress.events.size(), 1u);  // set only when it changes
}

}  // namespace
}  // namespace trellune::phone
