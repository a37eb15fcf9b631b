// The phone link over USB on every way real phones are known to answer: pull, push, the
// picture list and restart work, nothing stays open on the phone, and what goes over the
// cable is what the public phone tools send (checked on the commands the device took).
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "menu_upload.h"
#include "phone/phone_fixture.h"
#include "phone/usb_behaviours.h"
#include "transfers.h"
#include "usb_phone.h"

namespace trellune::phone::usb {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::NamedBehaviour;
using test::PhoneFolder;
using test::ReadFile;

class NoSleep : public Sleeper {
 public:
  void Sleep(int) override {}
};

// A file's bytes: `size` of them, counting up.
std::vector<std::uint8_t> Counting(std::size_t size, std::uint8_t from = 0) {
  std::vector<std::uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), from);
  return bytes;
}

// One file command as the device took it.
struct FileCommand {
  std::uint32_t operation;
  std::vector<std::uint8_t> args;  // after the sub-command
};

// A phone whose menu (2,500 bytes) ends inside a 1 KiB piece and whose J2MEST (2,048) ends
// where a piece ends, with an empty picture; on the USB backend over the simulated device.
// The pulls give it a stock menu (1,100 bytes) too.
class UsbBehaviours : public testing::TestWithParam<NamedBehaviour> {
 protected:
  void SetUp() override {
    folder_.File(kMenuPath, menu_);
    folder_.File(kJ2mestPaths[0], midlets_);
    folder_.File("/a/mobile/picture/empty.gif", {});
    auto device = std::make_unique<SimulatedPhoneDevice>(folder_.Dir());
    device->behaviour = GetParam().behaviour;
    device_ = device.get();
    phone_ = std::make_unique<UsbPhone>(std::move(device), sleeper_);
    link_ = std::make_unique<PhoneLink>(*phone_, sleeper_, PhoneLinkHooks{});
    transfers_ = std::make_unique<PhoneTransfers>(*phone_, link_->Session(), sleeper_, progress_);
    ASSERT_TRUE(link_->ConnectPhone()) << phone_->LastError();
    phone_->Poll();
    ASSERT_TRUE(link_->Session().PhoneConnected);
    work_ = folder_.Dir().parent_path() / (folder_.Dir().filename().string() + "_work");
    fs::remove_all(work_);
    fs::create_directories(work_);
    Taken();
  }
  void TearDown() override { fs::remove_all(work_); }

  // The file commands the device took since the last call.
  std::vector<FileCommand> Taken() {
    std::vector<FileCommand> taken;
    for (const auto& packet : device_->commands)
      if (GetU16(packet, 2) == kFileCommand && packet.size() >= 12)
        taken.push_back({GetU32(packet, 8), {packet.begin() + 12, packet.end()}});
    device_->commands.clear();
    return taken;
  }

  PhoneFolder folder_{"usb_behaviour"};
  const std::vector<std::uint8_t> menu_ = Counting(2500);
  const std::vector<std::uint8_t> midlets_ = Counting(2048, 7);
  const std::vector<std::uint8_t> stock_ = Counting(1100, 3);
  NoSleep sleeper_;
  test::RecordingProgress progress_;
  SimulatedPhoneDevice* device_ = nullptr;
  std::unique_ptr<UsbPhone> phone_;
  std::unique_ptr<PhoneLink> link_;
  std::unique_ptr<PhoneTransfers> transfers_;
  fs::path work_;
};

TEST_P(UsbBehaviours, PullPushPicturesAndRestartWork) {
  folder_.File(kStockMenuPath, stock_);
  const PhoneFilesRead read = transfers_->ReadPhoneFiles(work_ / "mma_temp", work_ / "j2mest_temp");
  ASSERT_TRUE(read.menu) << read.menu.error;
  ASSERT_TRUE(read.stockRead) << read.stockRead.error;
  ASSERT_TRUE(read.midlets) << read.midlets.error;
  EXPECT_EQ(ReadFile(work_ / "mma_temp"), menu_);
  EXPECT_EQ(read.stock, stock_);
  EXPECT_EQ(ReadFile(work_ / "j2mest_temp"), midlets_);
  EXPECT_FALSE(device_->HoldsOpenFile());

  const std::vector<std::uint8_t> edited = Counting(3000, 1);
  test::WriteFile(work_ / "edited", edited);
  const MenuUpload upload = UploadMenu(*transfers_, work_ / "edited", edited, work_ / "backups");
  ASSERT_EQ(upload.result, MenuUpload::Sent) << upload.problem;
  EXPECT_EQ(ReadFile(upload.backup), menu_);
  EXPECT_EQ(ReadFile(folder_.Local(kMenuPath)), edited);
  EXPECT_FALSE(device_->HoldsOpenFile());

  ASSERT_TRUE(transfers_->RetrievePictureList());
  std::vector<std::string> pictures;
  for (const P2kFileEntry& e : link_->Session().PictureList) pictures.push_back(e.Path());
  EXPECT_EQ(pictures, (std::vector<std::string>{"/a/mobile/picture/empty.gif",
                                                "/a/mobile/picture/one.gif",
                                                "/c/pic/Three.GIF"}));
  // An empty file opens, reads nothing and closes.
  EXPECT_EQ(transfers_->ReadFileQuietly("/a/mobile/picture/empty.gif"),
            std::vector<std::uint8_t>{});
  EXPECT_EQ(transfers_->ReadFileQuietly("/c/pic/Three.GIF"), Bytes("GIF89a-33"));
  EXPECT_FALSE(device_->HoldsOpenFile());

  ASSERT_TRUE(transfers_->RestartPhone());
  EXPECT_EQ(ReadFile(folder_.Dir() / "restarts"), Bytes("1\n"));
}

// What the public tools do, on the commands of a pull and a push: the free space is asked
// before every count, lists come 3 records a request, an open carries the path without a
// terminator, a read asks for exactly what is left (never at the end), and every open is
// closed before the next.
TEST_P(UsbBehaviours, TheWireCarriesWhatPhonesExpect) {
  folder_.File(kStockMenuPath, stock_);
  ASSERT_TRUE(transfers_->ReadPhoneFiles(work_ / "mma_temp", work_ / "j2mest_temp").stock);
  test::WriteFile(work_ / "edited", menu_);
  ASSERT_EQ(UploadMenu(*transfers_, work_ / "edited", menu_, work_ / "backups").result,
            MenuUpload::Sent);
  ASSERT_TRUE(transfers_->ReadFileQuietly("/a/mobile/picture/empty.gif"));

  const std::map<std::string, std::size_t> sizes = {{kMenuPath, menu_.size()},
                                                    {kJ2mestPaths[0], midlets_.size()},
                                                    {kStockMenuPath, stock_.size()},
                                                    {"/a/mobile/picture/empty.gif", 0}};
  std::optional<std::string> open;  // the open file
  std::size_t left = 0;             // what it still holds
  int counts = 0, opens = 0, reads = 0;
  bool freeSpaceAsked = false;
  const std::vector<FileCommand> taken = Taken();
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const FileCommand& c = taken[i];
    const std::string at = "command " + std::to_string(i);
    switch (c.operation) {
      case kFileVolumes:
        break;
      case kFileFreeSpace:
        EXPECT_EQ(c.args, (std::vector<std::uint8_t>{0, '/', 0, 'a'})) << at;
        freeSpaceAsked = true;
        break;
      case kFileCount:
        EXPECT_TRUE(freeSpaceAsked) << at;
        freeSpaceAsked = false;
        ++counts;
        break;
      case kFileList:
        ASSERT_EQ(c.args.size(), 1u) << at;
        EXPECT_LE(c.args[0], 3) << at;
        break;
      case kFileOpen: {
        EXPECT_FALSE(open) << at << ": " << *open << " is still open";
        ASSERT_GE(c.args.size(), 5u);
        open = std::string(c.args.begin() + 4, c.args.end());
        ASSERT_TRUE(sizes.contains(*open)) << *open;
        // A file is read with the attribute its list record gave (a write creates anew).
        if (i + 2 < taken.size() && taken[i + 2].operation == kFileRead) {
          EXPECT_EQ(GetU32(c.args, 0), SimulatedPhoneDevice::AttributeOf(*open)) << at;
        }
        left = sizes.at(*open);
        ++opens;
        break;
      }
      case kFileSeek:
        EXPECT_EQ(GetU32(c.args, 0), 0u) << at;
        break;
      case kFileRead: {
        ASSERT_TRUE(open) << at;
        const std::size_t want = GetU32(c.args, 0);
        EXPECT_EQ(want, std::min<std::size_t>(left, kMaxChunk)) << at << " in " << *open;
        EXPECT_GT(want, 0u) << at << ": a read at the end of " << *open;
        left -= std::min(want, left);
        ++reads;
        break;
      }
      case kFileWrite:
        ASSERT_TRUE(open) << at;
        break;
      case kFileClose:
        open.reset();
        break;
      default:
        ADD_FAILURE() << at << ": sub-command " << c.operation;
    }
  }
  EXPECT_FALSE(open) << *open << " was left open";
  // The pull's list, the push's backup and its read-back; the menu read three times, the
  // J2MEST and the stock menu once, the empty picture never.
  EXPECT_EQ(counts, 3);
  EXPECT_GE(opens, 6);
  EXPECT_EQ(reads, 3 * 3 + 2 + 2);
}

// A read, write or seek that fails closes the file; an open the phone refuses is tried once
// more after a close, inside the same attempt.
TEST_P(UsbBehaviours, NothingStaysOpenAfterAFailure) {
  for (const char* fault : {"File_Read 1", "File_SetPointer 1", "File_Write 1"}) {
    folder_.Faults(fault);
    std::string why;
    ASSERT_TRUE(device_->Start(why)) << why;  // reads the faults anew
    const bool write = std::string(fault).starts_with("File_Write");
    const int count = phone_->File_CountEx("/a/*");
    ASSERT_GE(count, 4);
    std::vector<P2kFileEntry> list(static_cast<std::size_t>(count));
    ASSERT_EQ(phone_->File_ListEx(list.data(), count, nullptr), 0);
    ASSERT_EQ(phone_->File_Create(kMenuPath, 0), 0) << fault << ": " << phone_->LastError();
    std::vector<std::uint8_t> buffer(kMaxTransfer);
    const int result = write ? phone_->File_Write(menu_.data(), int(menu_.size()))
                     : std::string(fault).starts_with("File_Read")
                         ? phone_->File_Read(buffer.data(), kMaxTransfer, 0)
                         : phone_->File_SetPointer(0, 0);
    EXPECT_EQ(result, kFailure) << fault;
    EXPECT_FALSE(phone_->LastError().find("close") == 0) << phone_->LastError();
    EXPECT_FALSE(device_->HoldsOpenFile()) << fault;
    const std::vector<FileCommand> taken = Taken();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().operation, kFileClose) << fault;
    EXPECT_EQ(phone_->File_Close(), 0);  // nothing left to close
    EXPECT_TRUE(Taken().empty()) << fault;
  }

  folder_.Faults("File_Create 1");
  std::string why;
  ASSERT_TRUE(device_->Start(why)) << why;
  ASSERT_EQ(phone_->File_Create(kMenuPath, 0), 0) << phone_->LastError();
  EXPECT_EQ(phone_->File_Close(), 0);
  Taken();
  folder_.Faults("File_Create 1");
  ASSERT_TRUE(device_->Start(why)) << why;
  ASSERT_EQ(phone_->File_Create(kMenuPath, 0), 0) << phone_->LastError();
  std::vector<std::uint32_t> operations;
  for (const FileCommand& c : Taken()) operations.push_back(c.operation);
  EXPECT_EQ(operations, (std::vector<std::uint32_t>{kFileOpen, kFileClose, kFileOpen}));
  EXPECT_EQ(phone_->File_Close(), 0);
}

// A transfer that fails while the phone stays on the cable (a stall, a time-out) may leave
// its file open: the next connection closes it. A read that comes back short closes the
// file too, and one file is closed before another opens.
TEST_P(UsbBehaviours, TheFileIsClosedWhateverWentWrong) {
  ASSERT_TRUE(transfers_->ReadPhoneMenu().result);
  ASSERT_EQ(phone_->File_Create(kMenuPath, 0), 0);
  device_->misbehave.failedTransfers = 1;
  std::vector<std::uint8_t> buffer(kMaxTransfer);
  EXPECT_EQ(phone_->File_Read(buffer.data(), kMaxTransfer, 0), kFailure);
  EXPECT_TRUE(device_->HoldsOpenFile());
  phone_->Poll();  // gone and back: the file is closed first
  EXPECT_FALSE(device_->HoldsOpenFile());
  EXPECT_TRUE(link_->Session().PhoneConnected);

  device_->misbehave.readShortBy = 1;
  const PhoneMenuRead shortRead = transfers_->ReadPhoneMenu();
  EXPECT_EQ(shortRead.result.error, "Error reading mma_ucp");
  EXPECT_FALSE(device_->HoldsOpenFile());
  device_->misbehave.readShortBy = 0;

  Taken();
  ASSERT_EQ(phone_->File_Create(kMenuPath, 0), 0);
  ASSERT_EQ(phone_->File_Create(kJ2mestPaths[0], 0), 0);
  ASSERT_EQ(phone_->File_Close(), 0);
  std::vector<std::uint32_t> operations;
  for (const FileCommand& c : Taken()) operations.push_back(c.operation);
  EXPECT_EQ(operations,
            (std::vector<std::uint32_t>{kFileOpen, kFileClose, kFileOpen, kFileClose}));
}

// A list that ends before its count is no proof that a file it lacks is missing: its size
// stays unknown and reading it fails, saying why.
TEST_P(UsbBehaviours, AShortListProvesNothing) {
  // The menu, last in path order, and one more where the phone announces a file too many
  // anyway (one short is whole there).
  const bool oneTooMany = GetParam().behaviour.countOneTooMany;
  device_->misbehave.filesHidden = oneTooMany ? 2 : 1;
  const int count = phone_->File_CountEx("/a/*");
  std::vector<P2kFileEntry> list(static_cast<std::size_t>(count));
  ASSERT_EQ(phone_->File_ListEx(list.data(), count, nullptr), 0);
  EXPECT_EQ(phone_->LastListWhole(), false);
  // Three records a request, the last request what the count leaves.
  std::vector<int> asked;
  for (const FileCommand& c : Taken())
    if (c.operation == kFileList) asked.push_back(c.args[0]);
  EXPECT_EQ(asked, oneTooMany ? (std::vector<int>{3, 3}) : (std::vector<int>{3, 1}));
  ASSERT_EQ(phone_->File_Create(kMenuPath, 0), 0);
  std::vector<std::uint8_t> buffer(kMaxTransfer);
  EXPECT_EQ(phone_->File_Read(buffer.data(), kMaxTransfer, 0), kFailure);
  EXPECT_NE(phone_->LastError().find("listed fewer files than it announced"), std::string::npos)
      << phone_->LastError();
  EXPECT_FALSE(device_->HoldsOpenFile());
  device_->misbehave.filesHidden = 0;
  ASSERT_EQ(phone_->File_CountEx("/a/*"), count);
  ASSERT_EQ(phone_->File_ListEx(list.data(), count, nullptr), 0);
  EXPECT_EQ(phone_->LastListWhole(), true);
}

INSTANTIATE_TEST_SUITE_P(RealPhones, UsbBehaviours,
                         testing::ValuesIn(test::RealPhoneBehaviours()),
                         [](const testing::TestParamInfo<NamedBehaviour>& info) {
                           return info.param.name;
                         });

// "The phone had no menu" is something a listing that completed said, never the result of
// one that failed or could not be read: a push then writes nothing and keeps nothing.
TEST(UsbPush, NeverWritesWithoutABackup) {
  struct Case {
    const char* name;
    DeviceMisbehaviour misbehave;
    const char* faults;
    const char* problem;  // in what the upload says
  } cases[] = {
      {"list replies with bytes to spare", {.listReplyPadding = 3}, "", "Error getting file list"},
      {"a list that fails", {}, "File_ListEx always\n", "Error getting file list"},
      {"a count that fails", {}, "File_CountEx always\n", "Error getting file count"},
      {"a list that ends two files short, without the menu", {.filesHidden = 2}, "",
       "The phone listed 1 of the 3 files it announced, and not mma_ucp"},
      {"a list that ends one file short with a count of none", {.filesHidden = 1}, "",
       "The phone listed 2 of the 3 files it announced, and not mma_ucp"},
  };
  for (const Case& c : cases) {
    PhoneFolder folder("usb_push_backup");
    folder.Faults(c.faults);
    NoSleep sleeper;
    test::RecordingProgress progress;
    auto device = std::make_unique<SimulatedPhoneDevice>(folder.Dir());
    SimulatedPhoneDevice& d = *device;
    UsbPhone phone(std::move(device), sleeper);
    PhoneLink link(phone, sleeper, {});
    PhoneTransfers transfers(phone, link.Session(), sleeper, progress);
    ASSERT_TRUE(link.ConnectPhone()) << c.name;
    phone.Poll();
    d.misbehave = c.misbehave;
    const fs::path work = folder.Dir() / "work";
    const std::vector<std::uint8_t> edited = Bytes("edited menu");
    test::WriteFile(work / "edited", edited);

    const MenuUpload upload = UploadMenu(transfers, work / "edited", edited, work / "backups");
    EXPECT_EQ(upload.result, MenuUpload::NotSent) << c.name;
    EXPECT_NE(upload.problem.find(c.problem), std::string::npos) << c.name << ": "
                                                                 << upload.problem;
    EXPECT_NE(upload.problem.find("nothing was sent to the phone"), std::string::npos);
    if (c.misbehave.listReplyPadding) {
      EXPECT_NE(upload.problem.find("Error getting file list\nfile list: "), std::string::npos)
          << upload.problem;
    }
    EXPECT_EQ(ReadFile(folder.Local(kMenuPath)), Bytes("menu bytes")) << c.name;
    for (const auto& packet : d.commands)
      EXPECT_FALSE(GetU16(packet, 2) == kFileCommand && GetU32(packet, 8) == kFileOpen)
          << c.name << ": a file was opened";
  }
}

}  // namespace
}  // namespace trellune::phone::usb
