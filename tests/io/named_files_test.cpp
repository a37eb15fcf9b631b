// Every file the program opens because a user or a folder names it, fed what a careless or
// hostile world puts there: a named pipe no one writes to, a link to /dev/zero, a folder and,
// where the kind has a cap, a file one byte over it. Each is refused at once with a message
// that names the file. A named pipe is never opened from this side: a reader that blocked
// would hang here (CTest's time-out then fails the test).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "io/file_io.h"
#include "j2mest/java_slots.h"
#include "menu_upload.h"
#include "mma/menu_editor.h"
#include "mma/menu_source.h"
#include "phone/phone_fixture.h"
#include "profiles/firmware_scan.h"
#include "profiles/phone_dialect.h"
#include "profiles/phone_models.h"
#include "profiles/profiles.h"
#include "simulated_device.h"
#include "usb_replay.h"
#include "virtual_phone.h"

namespace trellune {
namespace {

namespace fs = std::filesystem;

enum class Hostile { NamedPipe, LinkToDevZero, Folder, OneByteTooMany };

struct Kind {
  const char* name;
  // Where the file goes, in a folder holding a virtual phone at "phone".
  fs::path (*place)(const fs::path& root);
  // Makes the program open it; the message it gave, empty when none.
  std::function<std::string(const fs::path& root, const fs::path& file)> open;
  std::optional<std::size_t> cap;  // none where a prefix is read on purpose, or no cap holds
  // Where a folder is what belongs there: no folder is tried, and the words are these.
  const char* folderExpected = nullptr;
};

template <typename F>
std::string What(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The phone connected: its folder's "seem" is there, and the link saw it.
phone::VirtualPhone& Connected(phone::VirtualPhone& phone) {
  phone.P2K_Init(nullptr);
  phone.Poll();
  return phone;
}

const Kind kKinds[] = {
    {"menu file (Open, the window's start-up file and drops)",
     [](const fs::path& root) { return root / "mma_ucp"; },
     [](const fs::path&, const fs::path& file) { return What([&] { MenuEditor().Open(file); }); },
     std::nullopt},
    {"menu or JSON form to compare with (diff, Compare with)",
     [](const fs::path& root) { return root / "other.json"; },
     [](const fs::path&, const fs::path& file) {
       MenuDocument doc;
       return What([&] { ReadAnyMenuFile(file, doc); });
     },
     std::nullopt},
    {"menu checked before it is sent to a phone",
     [](const fs::path& root) { return root / "to_send"; },
     [](const fs::path&, const fs::path& file) {
       return MenuFileProblemForPhone(file, nullptr).value_or("");
     },
     std::nullopt},
    {"profile named by the user", [](const fs::path& root) { return root / "Named.prf"; },
     [](const fs::path&, const fs::path& file) {
       MenuDocument doc;
       return What([&] { LoadProfileFile(doc, file, {}); });
     },
     std::size_t(1) << 20},
    {"profile named by the phone's firmware",
     [](const fs::path& root) { return root / "Profiles" / "X1.prf"; },
     [](const fs::path& root, const fs::path&) {
       return FindPhoneProfile(root / "Profiles", "X1").problem;
     },
     std::size_t(1) << 20},
    {"phone models beside the profiles", [](const fs::path& root) { return PhoneModelsPath(root); },
     [](const fs::path& root, const fs::path&) {
       std::string text;
       for (const UserMessage& m : LoadPhoneModels(root).warnings) text += m.text + "\n";
       return text;
     },
     kPhoneModelsReadLimit},
    {"J2MEST copy", [](const fs::path& root) { return root / "j2mest_temp"; },
     [](const fs::path&, const fs::path& file) { return What([&] { LoadJavaSlots(file); }); },
     std::nullopt},
    {"firmware image", [](const fs::path& root) { return root / "image.smg"; },
     [](const fs::path& root, const fs::path& file) {
       return What([&] { CreateFirmwareProfile(file, root / "Profiles"); });
     },
     std::nullopt},
    {"label of a backup",
     [](const fs::path& root) { return root / "backups" / "mma_ucp-20260101-101010.txt"; },
     [](const fs::path& root, const fs::path&) {
       phone::test::WriteFile(root / "backups" / "mma_ucp-20260101-101010", {1});
       return Joined(phone::ListBackups(root / "backups").warnings);
     },
     4096},
    {"backup folder", [](const fs::path& root) { return root / "backups"; },
     [](const fs::path& root, const fs::path&) {
       return phone::ListBackups(root / "backups").problem;
     },
     std::nullopt, "it is not a folder"},
    {"virtual phone: faults", [](const fs::path& root) { return root / "phone" / "faults"; },
     [](const fs::path& root, const fs::path&) {
       phone::VirtualPhone phone(root / "phone");
       return phone.P2K_Init(nullptr) == phone::kFailure ? phone.LastError() : "";
     },
     64 * 1024},
    {"virtual phone: seem record",
     [](const fs::path& root) { return root / "phone" / "seem" / "0117_0001.bin"; },
     [](const fs::path& root, const fs::path&) {
       phone::VirtualPhone phone(root / "phone");
       std::vector<std::uint8_t> record(phone::kSeemBufferSize);
       return Connected(phone).Seem_Read(0x117, 1, 0, 0, record.data()) == phone::kFailure
                  ? phone.LastError()
                  : "";
     },
     std::nullopt},
    {"virtual phone: restarts", [](const fs::path& root) { return root / "phone" / "restarts"; },
     [](const fs::path& root, const fs::path&) {
       phone::VirtualPhone phone(root / "phone");
       return Connected(phone).P2K_Restart() == phone::kFailure ? phone.LastError() : "";
     },
     64 * 1024},
    {"virtual phone: a file of the phone",
     [](const fs::path& root) { return root / "phone" / "fs" / "a" / "picture.gif"; },
     [](const fs::path& root, const fs::path&) {
       phone::VirtualPhone phone(root / "phone");
       std::vector<std::uint8_t> buffer(phone::kMaxTransfer);
       Connected(phone).File_Create("/a/picture.gif", 0);
       return phone.File_Read(buffer.data(), phone::kMaxTransfer, 0) == phone::kFailure
                  ? phone.LastError()
                  : "";
     },
     std::nullopt},
    {"simulated USB phone: usb-mode",
     [](const fs::path& root) { return root / "phone" / "usb-mode"; },
     [](const fs::path& root, const fs::path&) {
       phone::usb::SimulatedPhoneDevice device(root / "phone");
       std::string why;
       return device.Start(why) ? "" : why;
     },
     64 * 1024},
    {"simulated USB phone: usb-behaviour",
     [](const fs::path& root) { return root / "phone" / "usb-behaviour"; },
     [](const fs::path& root, const fs::path&) {
       phone::usb::SimulatedPhoneDevice device(root / "phone");
       std::string why;
       return device.Start(why) ? "" : why;
     },
     64 * 1024},
    {"USB trace to replay", [](const fs::path& root) { return root / "session.trace"; },
     [](const fs::path&, const fs::path& file) {
       return What([&] { phone::usb::ReplayTransport replay(file); });
     },
     phone::usb::ReplayTransport::kMaxTraceBytes},
};

TEST(NamedFiles, OnlyRegularFilesWithinTheirCapAreRead) {
  const struct {
    Hostile hostile;
    const char* reason;
  } variants[] = {
      {Hostile::NamedPipe, "it is a named pipe (FIFO), not a regular file"},
      {Hostile::LinkToDevZero, "it is a device, not a regular file"},
      {Hostile::Folder, "it is a folder"},
      {Hostile::OneByteTooMany, "bytes such a file can have"},
  };
  int n = 0;
  for (const Kind& kind : kKinds) {
    for (const auto& v : variants) {
      if (v.hostile == Hostile::OneByteTooMany && !kind.cap) continue;
      if (v.hostile == Hostile::Folder && kind.folderExpected) continue;
      const std::string context = std::string(kind.name) + " / " + v.reason;
      // A connected virtual phone beside the file.
      const fs::path root =
          fs::path(testing::TempDir()) / ("trellune_named_" + std::to_string(n++));
      fs::remove_all(root);
      phone::test::WriteFile(root / "phone" / "seem" / "0117_0001.bin",
                             phone::test::ModelSeem("ABC"));
      phone::test::WriteFile(root / "phone" / "seem" / "02D2_0001.bin",
                             phone::test::VersionSeem("X1_Y2"));
      fs::create_directories(root / "phone" / "fs" / "a");
      const fs::path file = kind.place(root);
      fs::create_directories(file.parent_path());
      fs::remove(file);  // a seem record is there already
      switch (v.hostile) {
        case Hostile::NamedPipe:
          ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0) << context;
          break;
        case Hostile::LinkToDevZero:
          fs::create_symlink("/dev/zero", file);
          break;
        case Hostile::Folder:
          fs::create_directory(file);
          break;
        case Hostile::OneByteTooMany:
          phone::test::WriteFile(file, std::vector<std::uint8_t>(*kind.cap + 1, 'x'));
          break;
      }
      const std::string message = kind.open(root, file);
      EXPECT_NE(message.find(file.string()), std::string::npos) << context << ": " << message;
      const std::string reason = kind.folderExpected ? kind.folderExpected : v.reason;
      EXPECT_NE(message.find(reason), std::string::npos) << context << ": " << message;
      fs::remove_all(root);
    }
  }
}

// An output that is a named pipe is written in place, as standard output is; one that nothing
// reads fails at once instead of waiting for a reader.
TEST(NamedFiles, AnOutputNothingReadsFailsAtOnce) {
  const fs::path pipe = fs::path(testing::TempDir()) / "trellune_named_output";
  fs::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  EXPECT_EQ(What([&] { WriteFileAtomically(pipe, bytes); }),
            "Cannot write " + pipe.string() + ": it is a named pipe (FIFO) that nothing reads");
  EXPECT_TRUE(fs::is_fifo(pipe));
  fs::remove(pipe);
}

}  // namespace
}  // namespace trellune
