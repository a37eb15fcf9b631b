#include "phone_commands.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "args.h"
#include "io/file_io.h"
#include "menu_upload.h"
#include "menu_write.h"
#include "mma/menu_editor.h"
#include "mma/menu_reader.h"
#include "mma/utf8.h"
#include "output.h"
#include "phone_backend.h"
#include "phone_connection.h"
#include "phone_link.h"
#include "profiles/phone_dialect.h"
#include "profiles/profiles.h"
#include "transfers.h"

namespace trellune::cli {
namespace {

namespace fs = std::filesystem;
using namespace trellune::phone;

// The progress window on a terminal: each caption it gets, on its own line (none when
// standard error is a file or a pipe, or with --quiet).
class StderrProgress : public Progress {
 public:
  void Show() override {}
  void Close() override {}
  void SetCaption(const std::string& caption) override {
    if (caption == caption_) return;
    caption_ = caption;
    PrintProgress(caption);
  }
  std::string Caption() const override { return caption_; }
  void SetPercent(int) override {}

 private:
  std::string caption_;
};

// A connected phone for one command: the library started, the phone's arrival seen and the
// phone identified, as the window does when it shows.
struct Session {
  RealSleeper sleeper;
  StderrProgress progress;
  bool usb;  // the phone on the cable (not a virtual phone's folder)
  std::string usbDevice;
  PhoneConnection phone;
  int failures = 0;

  Session(const PhoneCommandArgs& args, std::function<void(const std::string&)> applyProfile)
      : usb(IsUsbChoice(args.phoneDir)),
        usbDevice(args.usbDevice),
        phone(
            MakePhoneBackend({args.phoneDir, args.usbTrace, args.usbTraceFormat, args.usbDevice},
                             sleeper),
            sleeper,
            progress,
            {std::move(applyProfile), [this](const PhoneMessage& m) { Report(m.text); }, nullptr}) {
  }

  void Report(const std::string& text) {
    ++failures;
    std::cerr << PrintableText(text) << '\n';
  }
  // A transfer's result: its error said, and whether it was done.
  bool Done(const TransferResult& result) {
    if (!result) Report(result.error);
    return bool(result);
  }

  // Starts the link and waits for the phone's first report; false when there is no phone.
  // A phone on the cable that is still a modem is switched to command mode first.
  bool Connect() {
    if (!phone.Start()) {
      if (const std::string why = phone.LastError(); !why.empty())
        std::cerr << PrintableText(why) << '\n';
      return false;
    }
    phone.Poll();
    if (phone.ModemPhoneWaiting()) {
      std::string why;
      if (!phone.SwitchToCommandMode(
              [this](const std::string& caption) { progress.SetCaption(caption); }, why)) {
        std::cerr << "The phone could not be switched to command mode: " << PrintableText(why)
                  << '\n';
        return false;
      }
    }
    if (!phone.Connected()) {
      std::cerr << "No phone connected\n";
      if (usb) {
        std::cerr << (usbDevice.empty() ? "(no Motorola phone, vendor id 22b8, was found on USB"
                                        : "(no USB device " + usbDevice + " was found");
        if (const std::string why = phone.LastError(); !why.empty())
          std::cerr << "; " << PrintableText(why);
        std::cerr << ")\n";
      }
      return false;
    }
    // A phone that could not say what it is ("Error getting phone model") is not worked
    // with: its dialect, and so what it can take, is unknown. What the phone said of it
    // follows, when it said anything.
    if (!phone.Identified()) {
      if (const std::string why = phone.LastError(); !why.empty())
        std::cerr << PrintableText(why) << '\n';
      return false;
    }
    return true;
  }

  // The command's exit status, once more a failure when the trace it was asked to keep could
  // not be written.
  int Finish(int code) {
    if (const std::string problem = phone.TraceProblem(); !problem.empty()) {
      std::cerr << PrintableText(problem) << '\n';
      return kFailure;
    }
    return code;
  }
};

// The profile the phone's firmware names, loaded onto `editor` as the window does when a
// phone is identified. Its warnings go to stderr.
void ApplyFirmwareProfile(const PhoneCommandArgs& args, const std::string& firmware,
                          MenuEditor& editor) {
  const auto path = ProfileFileIn(args.profilesDir, firmware);
  if (!path) {
    editor.ApplyDefaultProfile();
    PrintWarning(std::cerr, "Profile not found. Default profile will be applied");
    return;
  }
  try {
    for (const UserMessage& m : editor.LoadProfileFile(*path, {}).messages)
      PrintWarning(std::cerr, m);
  } catch (const FileError& e) {
    PrintWarning(std::cerr, e.what());
  }
}

int RunInfo(const PhoneCommandArgs& args) {
  MenuEditor editor;
  Session s(args,
            [&](const std::string& firmware) { ApplyFirmwareProfile(args, firmware, editor); });
  if (!s.Connect()) return s.Finish(kFailure);
  if (args.json) {
    // The phone's answers are 8-bit texts; JSON holds UTF-8.
    std::cout << nlohmann::ordered_json{{"status",
                                         Latin1ToUtf8(s.phone.Link().Indicators().StatusText)},
                                        {"model", Latin1ToUtf8(s.phone.Model())},
                                        {"firmware", Latin1ToUtf8(s.phone.FirmwareId())},
                                        {"firmware-version", Latin1ToUtf8(s.phone.Firmware())}}
                     .dump(2)
              << '\n';
    return s.Finish(kSuccess);
  }
  std::cout << s.phone.Link().Indicators().StatusText << '\n'
            << "firmware: " << s.phone.FirmwareId() << '\n';
  return s.Finish(kSuccess);
}

int RunPull(const PhoneCommandArgs& args) {
  Session s(args, nullptr);
  if (!s.Connect()) return s.Finish(kFailure);
  std::error_code ec;
  fs::create_directories(args.outDir, ec);
  const fs::path menu = fs::path(args.outDir) / "mma_temp";
  const fs::path midlets = fs::path(args.outDir) / "j2mest_temp";
  const fs::path stock = fs::path(args.outDir) / "mma_dcp";
  // A stock menu left by an earlier phone must never pass for this phone's.
  RemoveLocalCopy(stock);
  const PhoneFilesRead read = s.phone.Transfers().ReadPhoneFiles(menu, midlets);
  if (!s.Done(read.menu)) return s.Finish(kFailure);
  // Once the menu is copied, a failure with the stock menu or the MIDlet list is only a
  // warning.
  if (!read.stockRead) {
    PrintWarning(std::cerr, read.stockRead.error);
  } else if (read.stock) {
    if (const std::string why = WriteLocalCopy(stock, *read.stock); !why.empty())
      PrintWarning(std::cerr, "Cannot write the copy of mma_dcp to " + stock.string() + ": " + why);
  }
  if (!read.midlets) PrintWarning(std::cerr, read.midlets.error);
  return s.Finish(kSuccess);
}

// FILE must read as a whole menu in the phone's dialect: its profile's kinds and record
// length, or, without a usable profile, the record length of the menu the phone holds. A
// phone given anything else may not start again. The phone's menu is kept in the backup
// folder first, and what was written is read back.
int RunPush(const PhoneCommandArgs& args) {
  Session s(args, nullptr);
  if (!s.Connect()) {
    if (s.phone.Connected())
      std::cerr << "The phone could not be identified, so the menus it reads are unknown"
                << kNothingSent << '\n';
    return s.Finish(kFailure);
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadFilePrefix(args.file, kMenuReadLimit);
  } catch (const FileError& e) {
    return s.Finish(Fail(e.what() + std::string(kNothingSent)));
  }
  const MenuWritePlan plan =
      PrepareMenuWrite(s.phone.Transfers(), args.profilesDir, s.phone.FirmwareId(),
                       {s.phone.Model(), s.phone.Firmware()}, bytes, args.file);
  if (plan.dialect)
    for (const UserMessage& m : plan.dialect->messages) PrintWarning(std::cerr, m);
  if (plan.refusal) return s.Finish(Fail(*plan.refusal));
  if (plan.notice) PrintWarning(std::cerr, *plan.notice);
  const MenuUpload upload = SendMenu(s.phone.Transfers(), plan, args.file, bytes, args.backupDir);
  if (!upload.problem.empty()) std::cerr << PrintableText(upload.problem) << '\n';
  if (upload.result != MenuUpload::Sent) return s.Finish(kFailure);
  PrintInfo("Written and read back identical; " + upload.PreviousMenu());
  return s.Finish(kSuccess);
}

// Needs no phone: the backups are files of the working folder. A folder that does not exist
// yet holds no backups; one that cannot be listed is a failure.
int RunBackups(const PhoneCommandArgs& args) {
  const BackupList list = ListBackups(args.backupDir);
  if (!list.problem.empty()) return Fail(list.problem);
  for (const std::string& warning : list.warnings) PrintWarning(std::cerr, warning);
  if (list.entries.empty()) PrintInfo("No backups of the phone's menu in " + args.backupDir);
  for (const BackupEntry& b : list.entries)
    std::cout << b.when << '\t' << (b.label.phone.empty() ? "-" : b.label.phone) << '\t'
              << (b.label.firmware.empty() ? "-" : b.label.firmware) << '\t' << b.path.string()
              << '\n';
  return kSuccess;
}

int RunRestart(const PhoneCommandArgs& args) {
  Session s(args, nullptr);
  if (!s.Connect()) return s.Finish(kFailure);
  if (s.Done(s.phone.Transfers().RestartPhone())) return s.Finish(kSuccess);
  // What the phone said of it, when it said anything (a virtual phone that could not record
  // the restart names its file).
  if (const std::string why = s.phone.LastError(); !why.empty())
    std::cerr << PrintableText(why) << '\n';
  return s.Finish(kFailure);
}

int RunPictures(const PhoneCommandArgs& args) {
  Session s(args, nullptr);
  if (!s.Connect()) return s.Finish(kFailure);
  // The window may do without a volume's pictures; a listing that leaves one out says so.
  const TransferResult listed = s.phone.Transfers().RetrievePictureList();
  if (args.json) {
    auto j = nlohmann::ordered_json::array();
    for (const P2kFileEntry& e : s.phone.Session().PictureList)
      j.push_back({{"size", e.FileSize}, {"path", Latin1ToUtf8(e.Path())}});
    std::cout << j.dump(2) << '\n';
  } else {
    for (const P2kFileEntry& e : s.phone.Session().PictureList)
      std::cout << e.FileSize << '\t' << e.Path() << '\n';
  }
  return s.Finish(s.Done(listed) ? kSuccess : kFailure);
}

}  // namespace

void AddPhoneCommands(CLI::App& app, PhoneCommandArgs& args, int& exitCode) {
  CLI::App* phone =
      app.add_subcommand("phone", "Talk to a phone: info, pull, push, backups, restart, pictures");
  AddPathOption(phone, "--phone", args.phoneDir,
                "the phone: usb (on the USB cable), replay:TRACE (a text trace played back as "
                "the phone) or a virtual phone's folder")
      ->envname("TRELLUNE_PHONE")
      ->capture_default_str();
  AddPathOption(phone, "--usb-trace", args.usbTrace,
                "write every USB exchange with the phone to FILE (for problem reports): a "
                "capture Wireshark opens when FILE ends in .pcapng or .pcap, else a text trace "
                "(which --phone replay:FILE plays back)");
  phone->add_option("--usb-trace-format", args.usbTraceFormat,
                    "the form of the trace, whatever its name")
      ->check(CLI::IsMember({"text", "pcap", "pcapng"}))
      ->type_name("text|pcap|pcapng");
  phone->add_option("--usb-device", args.usbDevice,
                    "the phone is the USB device VID:PID (hexadecimal, as lsusb shows it), for "
                    "a phone of another vendor than 22b8")
      ->type_name("VID:PID");
  AddPathOption(phone, "--profiles-dir", args.profilesDir,
                "where the profile named after the phone's firmware is looked for")
      ->capture_default_str();
  phone->require_subcommand(1);

  CLI::App* info =
      phone->add_subcommand("info", "Identify the phone: its status text and firmware identifier");
  info->add_flag("--json", args.json, "print {status, model, firmware, firmware-version}");
  info->callback([&] { exitCode = RunInfo(args); });
  CLI::App* pull = phone->add_subcommand(
      "pull",
      "Copy the menu (and the stock menu, the MIDlet list) to OUTDIR/mma_temp (mma_dcp, "
      "j2mest_temp)");
  AddPathArgument(pull, "OUTDIR", args.outDir, "working folder");
  pull->callback([&] { exitCode = RunPull(args); });
  CLI::App* push = phone->add_subcommand(
      "push",
      "Write FILE to the phone as its menu, keeping the phone's menu in BACKUP_DIR first and "
      "reading it back afterwards");
  AddPathArgument(push, "FILE", args.file, "mma_ucp to send (read first: it must be a whole menu)");
  AddPathOption(push, "--backup-dir", args.backupDir,
                "where the phone's menu is kept before it is replaced, as mma_ucp-DATE-TIME")
      ->capture_default_str();
  push->callback([&] {
    // The trace is written from the start: over FILE it would leave nothing to send.
    exitCode = !args.usbTrace.empty() && OutputIsInput(args.file, args.usbTrace)
                   ? Fail("Cannot write the USB trace " + args.usbTrace +
                          ": it is the menu file being pushed; write the trace to another file")
                   : RunPush(args);
  });
  CLI::App* backups = phone->add_subcommand(
      "backups",
      "List the phone menus kept before writes, newest first: DATE TIME<TAB>PHONE<TAB>FIRMWARE"
      "<TAB>PATH (push one to restore it)");
  AddPathOption(backups, "--backup-dir", args.backupDir, "the folder of the backups")
      ->capture_default_str();
  backups->callback([&] { exitCode = RunBackups(args); });
  phone->add_subcommand("restart", "Restart the phone")->callback([&] {
    exitCode = RunRestart(args);
  });
  CLI::App* pictures =
      phone->add_subcommand("pictures", "List the phone's GIF pictures: SIZE<TAB>PATH");
  pictures->add_flag("--json", args.json, "print an array of {size, path}");
  pictures->callback([&] { exitCode = RunPictures(args); });
}

}  // namespace trellune::cli
