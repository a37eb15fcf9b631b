// trellune: the menu editor's window.
//   trellune [FILE] [--phone usb|replay:TRACE|DIR] [--usb-trace FILE]
//            [--usb-trace-format text|pcap|pcapng] [--usb-device VID:PID] [--screenshot PNG]
//   trellune --preview-png PNG [--model NAME] [--folder PATH] [--idle] [--pictures DIR] MENU
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QImage>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string_view>

#include "common/translations.h"
#include "common/user_prompts.h"
#include "phone/phone_controller.h"
#include "phone_backend.h"
#include "preview/preview_export.h"
#include "shell/main_window.h"

namespace {

// For --screenshot: nothing may wait for a user, so messages go to stderr and questions are
// answered No.
class UnattendedPrompts : public trellune::ui::UserPrompts {
 public:
  void Show(QWidget*, const trellune::UserMessage& m) override {
    std::cerr << trellune::ui::DisplayText(m.text).toStdString() << '\n';
  }
  bool Ask(QWidget*, const trellune::UserMessage&) override { return false; }
  int Choose(QWidget*, const trellune::UserMessage&, const QStringList& buttons) override {
    return int(buttons.size()) - 1;
  }
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString FolderName(QWidget*, const QString&, const QString&) override { return {}; }
  int Exec(QDialog&) override { return 0; }
  void ShowFolder(QWidget*, const QString&) override {}
};

bool HasOption(int argc, char** argv, std::initializer_list<std::string_view> names) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    for (std::string_view name : names)
      if (arg == name || (name.starts_with("--") && arg.starts_with(std::string(name) + "=")))
        return true;
  }
  return false;
}

// A variable that is set but empty names no display: Qt would fail on it and abort.
bool HasDisplay() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

namespace fs = std::filesystem;

// Where the program keeps its working files: the current folder when it holds a Profiles
// folder (one the user keeps, or `make run`'s), else the user's data folder (which may not be
// there yet); the current folder also when there is no data folder to have.
struct WorkingFolders {
  fs::path here;
  fs::path data;  // empty: none
  bool hereHasProfiles = false;
};

static WorkingFolders LookForWorkingFolder() {
  WorkingFolders found;
  std::error_code ec;
  found.here = fs::current_path(ec);
  found.hereHasProfiles = !ec && fs::is_directory(found.here / "Profiles", ec);
  const fs::path shared =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
  if (!shared.empty()) found.data = shared / "trellune";
  return found;
}

// The working folder (profiles, backups, temporary files): the data folder is made, and given
// the installed profiles, the first time.
static fs::path WorkingFolder() {
  const WorkingFolders found = LookForWorkingFolder();
  if (found.hereHasProfiles || found.data.empty()) return found.here;
  std::error_code ec;
  if (!fs::create_directories(found.data, ec) && ec) return found.here;
  if (!fs::exists(found.data / "Profiles", ec)) {
    const fs::path installed = fs::path(QCoreApplication::applicationDirPath().toStdString()) /
                               ".." / "share" / "trellune" / "Profiles";
    if (fs::is_directory(installed, ec))
      fs::copy(installed, found.data / "Profiles", fs::copy_options::recursive, ec);
  }
  return found.data;
}

// The working folder as it is, for a command that only reads it: nothing is made.
static fs::path ExistingWorkingFolder() {
  const WorkingFolders found = LookForWorkingFolder();
  std::error_code ec;
  if (!found.hereHasProfiles && !found.data.empty() &&
      fs::is_directory(found.data / "Profiles", ec))
    return found.data;
  return found.here;
}

int main(int argc, char** argv) {
  // A screenshot, the help and the version need no display: without one, the window system
  // is replaced by drawing off screen. Anything else needs a display, and says so plainly.
  // The phone's screen as a picture is drawn off screen, display or not: the same picture
  // whatever the display.
  if (HasOption(argc, argv, {"--preview-png"})) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!HasDisplay()) {
    if (HasOption(argc, argv, {"--screenshot", "--help", "-h", "--help-all", "--version", "-v"})) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
      std::cerr << "trellune: no display to show the window on (DISPLAY is not set); "
                   "--screenshot PNG draws it without one\n";
      return 1;
    }
  }
  QApplication app(argc, argv);
  // Settings live in ~/.config/trellune/trellune.conf.
  QApplication::setOrganizationName(QStringLiteral("trellune"));
  QApplication::setApplicationName(QStringLiteral("trellune"));
  QApplication::setApplicationVersion(QStringLiteral("0.21"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.trellune.Trellune"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.trellune.Trellune")));
  // The window in the user's language when there is a translation for it (LANG=C: English).
  trellune::ui::InstallTranslations(QLocale::system());

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Trellune: edit the main menu file (mma_ucp) of P2K phones"));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("mma_ucp to open"),
                               QStringLiteral("[FILE]"));
  const QCommandLineOption phoneOption(
      QStringLiteral("phone"),
      QStringLiteral("The phone: usb (on the USB cable, the default), replay:TRACE (a text "
                     "trace played back as the phone) or a virtual phone's folder (also "
                     "TRELLUNE_PHONE)."),
      QStringLiteral("usb|replay:TRACE|DIR"));
  const QCommandLineOption traceOption(
      QStringLiteral("usb-trace"),
      QStringLiteral("Write every USB exchange with the phone to FILE (for problem reports)."),
      QStringLiteral("FILE"));
  const QCommandLineOption traceFormatOption(
      QStringLiteral("usb-trace-format"),
      QStringLiteral("The form of the trace: text, pcap or pcapng (Wireshark), whatever its "
                     "name (by default a name ending in .pcap or .pcapng makes a capture)."),
      QStringLiteral("text|pcap|pcapng"));
  const QCommandLineOption deviceOption(
      QStringLiteral("usb-device"),
      QStringLiteral("The phone is the USB device VID:PID (hexadecimal, as lsusb shows it), "
                     "for a phone of another vendor than 22b8."),
      QStringLiteral("VID:PID"));
  const QCommandLineOption shotOption(
      QStringLiteral("screenshot"),
      QStringLiteral("Save a picture of the window to PNG once it is shown, and quit."),
      QStringLiteral("PNG"));
  parser.addOption(phoneOption);
  parser.addOption(traceOption);
  parser.addOption(traceFormatOption);
  parser.addOption(deviceOption);
  const QCommandLineOption previewOption(
      QStringLiteral("preview-png"),
      QStringLiteral("Write the screen of the phone preview (\"As the phone\") for MENU to PNG, "
                     "at the phone model's pixel size, and quit; no display is needed."),
      QStringLiteral("PNG"));
  const QCommandLineOption modelOption(
      QStringLiteral("model"),
      QStringLiteral("With --preview-png: the phone model (as View > Phone model lists them)."),
      QStringLiteral("NAME"));
  const QCommandLineOption folderOption(
      QStringLiteral("folder"),
      QStringLiteral("With --preview-png: the folder of the menu to show, as the tree names it "
                     "(\"Games\", \"Menu Root/Tools\"); the main menu by default."),
      QStringLiteral("PATH"));
  const QCommandLineOption idleOption(
      QStringLiteral("idle"),
      QStringLiteral("With --preview-png: the idle screen, with the seven softkeys' titles."));
  const QCommandLineOption picturesOption(
      QStringLiteral("pictures"),
      QStringLiteral("With --preview-png: a folder with a copy of the phone's pictures."),
      QStringLiteral("DIR"));
  parser.addOption(shotOption);
  parser.addOption(previewOption);
  parser.addOption(modelOption);
  parser.addOption(folderOption);
  parser.addOption(idleOption);
  parser.addOption(picturesOption);
  parser.process(app);
  if (parser.isSet(previewOption)) {
    if (parser.positionalArguments().size() != 1) {
      std::cerr << "trellune: --preview-png needs the MENU to draw (see --help)\n";
      return 2;
    }
    std::vector<std::string> warnings;
    const std::string problem = trellune::ui::ExportPreview(
        {parser.positionalArguments().front().toStdString(),
         parser.value(previewOption).toStdString(), ExistingWorkingFolder(),
         parser.value(modelOption).toStdString(), parser.value(folderOption).toStdString(),
         parser.value(picturesOption).toStdString(), parser.isSet(idleOption)},
        warnings);
    for (const std::string& warning : warnings)
      std::cerr << "trellune: warning: " << warning << '\n';
    if (problem.empty()) return 0;
    std::cerr << "trellune: " << problem << '\n';
    return 1;
  }
  if (parser.positionalArguments().size() > 1) {
    std::cerr << "trellune: give at most one FILE (see --help)\n";
    return 2;
  }

  QString phoneDir = parser.value(phoneOption);
  if (phoneDir.isEmpty()) phoneDir = qEnvironmentVariable("TRELLUNE_PHONE");
  const QString shot = parser.value(shotOption);

  trellune::ui::DialogPrompts dialogs;
  UnattendedPrompts unattended;
  trellune::ui::WindowSetup setup;
  setup.appDir = WorkingFolder();
  // Phone waits pump the event loop, the USB backend's reply polls included.
  trellune::ui::EventLoopSleeper sleeper;
  setup.sleeper = &sleeper;
  try {
    setup.phone = trellune::phone::MakePhoneBackend(
        {phoneDir.toStdString(), parser.value(traceOption).toStdString(),
         parser.value(traceFormatOption).toStdString(), parser.value(deviceOption).toStdString()},
        sleeper);
  } catch (const std::exception& e) {
    std::cerr << "trellune: " << e.what() << '\n';
    return 2;
  }
  setup.prompts = shot.isEmpty() ? static_cast<trellune::ui::UserPrompts*>(&dialogs) : &unattended;
  // What a user can do when the phone on the cable fails: record the exchange.
  if (trellune::phone::IsUsbChoice(phoneDir.isEmpty() ? "usb" : phoneDir.toStdString())) {
    const QString trace = parser.value(traceOption);
    setup.phoneErrorHint =
        trace.isEmpty()
            ? "To see why, start Trellune from a terminal as \"trellune --usb-trace "
              "trace.txt\" and try again: trace.txt then records every exchange with the "
              "phone, for a problem report."
            : "Every exchange with the phone is recorded in " + trace.toStdString() +
                  ", for a problem report.";
  }
  // FILE is opened once the phone was looked for, so it is read with the phone's profile.
  if (!parser.positionalArguments().isEmpty())
    setup.openAtStart = parser.positionalArguments().front().toStdString();
  trellune::ui::MainWindow window(std::move(setup));
  if (!shot.isEmpty()) {
    QObject::connect(&window, &trellune::ui::MainWindow::StartedUp, &window, [&] {
      QTimer::singleShot(0, &window, [&] {
        // Drawing asks for the phone's pictures, which load after it: draw again until the
        // picture no longer changes.
        QApplication::processEvents();
        QImage picture = window.grab().toImage();
        for (int round = 0; round < 8; ++round) {
          QApplication::processEvents();
          QImage again = window.grab().toImage();
          if (again == picture) break;
          picture = std::move(again);
        }
        const bool saved = picture.save(shot, "PNG");
        if (!saved) std::cerr << "trellune: cannot write " << shot.toStdString() << '\n';
        QApplication::exit(saved ? 0 : 1);
      });
    });
  }
  window.show();
  return QApplication::exec();
}
