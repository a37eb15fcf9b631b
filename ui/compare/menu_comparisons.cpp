/*
 * Builds the "Compare with" submenu and the Restore backup command, keeps their enabled state in
 * step with the phone and the open menu, and opens each comparison as a non-modal CompareWindow
 * over the open menu. A chosen file, the phone's read, a picked backup and the stock menu all end
 * in Compare, which parents the window to the main window, deletes it on close and links its
 * SelectInMenu to the shared selection. Comparing with a backup and restoring one both pick it
 * through PickBackup. Open windows are held by guarded pointers, so the destructor can delete
 * those still open.
 */
#include "compare/menu_comparisons.h"

#include <QAction>
#include <QMenu>

#include "common/command_action.h"
#include "common/qt_text.h"
#include "common/remembered.h"
#include "common/user_prompts.h"
#include "compare/backups_dialog.h"
#include "compare/compare_window.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "io/file_io.h"
#include "mma/menu_json.h"
#include "mma/menu_source.h"
#include "phone/phone_controller.h"
#include "phone/phone_workflows.h"

namespace trellune::ui {

// Parented to the main window, so it lives as long as the window; the backup folder is copied once
// here.
MenuComparisons::MenuComparisons(const ControllerContext& context, PhoneController& phone,
                                 PhoneWorkflows& workflows)
    : QObject(context.window),
      context_(context),
      menu_(context.menu),
      phone_(phone),
      workflows_(workflows),
      prompts_(context.prompts),
      backupDir_(workflows.BackupFolder()),
      window_(context.window) {
  compareMenu_ = new QMenu(Tr("Co&mpare with"), window_);
  compareMenu_->setObjectName(QStringLiteral("CompareWith1"));
  // Makes a command bound to a member handler; a null `in` leaves it in no menu, as Restore is,
  // which the caller places through RestoreBackup().
  auto entry = [this](QMenu* in, const char* name, const QString& text, const QString& tip,
                      auto handler) {
    QAction* a = MakeCommand(this, name, text, tip, handler);
    if (in) in->addAction(a);
    return a;
  };
  compareFile_ =
      entry(compareMenu_, "CompareFile1", Tr("&File..."),
            Tr("Show the open menu beside a menu file or its JSON form, differences marked"),
            &MenuComparisons::CompareWithFile);
  comparePhone_ = entry(compareMenu_, "ComparePhone1", Tr("The &phone's menu"),
                        Tr("Show the open menu beside the phone's, differences marked"),
                        &MenuComparisons::CompareWithPhone);
  compareBackup_ = entry(compareMenu_, "CompareBackup1", Tr("A &backup of the phone's menu..."),
                         Tr("Show the open menu beside one of the phone's backups"),
                         &MenuComparisons::CompareWithBackup);
  compareStock_ = entry(compareMenu_, "CompareStock1", Tr("The &stock menu"),
                        Tr("Show the open menu beside the menu the phone came with"),
                        &MenuComparisons::CompareWithStock);
  // FollowMenuState does not watch StockChanged, so the stock entry needs this connection to
  // follow a stock menu being set or dropped.
  connect(&menu_, &OpenMenu::StockChanged, this, &MenuComparisons::Update);
  restore_ = entry(nullptr, "RestoreBackup1", Tr("Restore phone &backup..."),
                   Tr("Write one of the backups of the phone's menu back to the phone"),
                   &MenuComparisons::RestoreFromBackup);
  // FollowMenuState runs Update at once, so every action Update touches must already exist: this
  // comes after restore_ is made.
  FollowMenuState(this, context_, [this] { Update(); });
  connect(&phone_, &PhoneController::Changed, this, &MenuComparisons::Update);
}

void MenuComparisons::Update() {
  // Restore needs only the phone, since it writes a backup and not the open menu; the compare
  // entries need a loaded menu. With a phone but no menu loaded, only Restore is enabled.
  const bool phone = phone_.Indicators().OpenEnabled;
  comparePhone_->setEnabled(phone && menu_.Loaded());
  compareFile_->setEnabled(menu_.Loaded());
  compareBackup_->setEnabled(menu_.Loaded());
  compareStock_->setEnabled(menu_.Loaded() && menu_.Stock());
  compareMenu_->setEnabled(menu_.Loaded());
  restore_->setEnabled(phone);
}

CompareWindow* MenuComparisons::Compare(MenuDocument other, const QString& name) {
  // Built over the open menu, not a copy, so the window follows later edits.
  auto* window = new CompareWindow(std::move(other), name, menu_, window_);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Drops the entries of windows already closed, so the list holds only open ones plus this new
  // one.
  std::erase_if(open_, [](const QPointer<CompareWindow>& w) { return w.isNull(); });
  open_.emplace_back(window);
  window->setModal(false);
  connect(window, &CompareWindow::SelectInMenu, this, [this](std::size_t position) {
    // The position is resolved against the tree as it is when the signal arrives.
    context_.selection.Select(menu_.Editor().Tree().NodeAt(position));
  });
  window->show();
  return window;
}

MenuComparisons::~MenuComparisons() {
  // Closed windows are null here and deleting null does nothing; those still open go before the
  // open menu they listen to.
  for (const QPointer<CompareWindow>& window : open_) delete window.data();
}

void MenuComparisons::CompareWithFile() {
  const QString path =
      ChooseFileToOpen(prompts_, window_, QStringLiteral("compare"), Tr("Compare with"),
                       Tr("mma_ucp files (mma_ucp*);;Menu JSON forms (*.json);;All files (*)"));
  if (path.isEmpty()) return;
  MenuDocument other;
  // The other menu is read with the open menu's Kinds, so both sides use the same item kinds.
  other.Kinds = menu_.Document().Kinds;
  try {
    ReadAnyMenuFile(path.toStdString(), other);
  } catch (const MenuJsonError& e) {
    return prompts_.Show(
        window_,
        {Tr("Cannot read %1: %2").arg(path, QString::fromStdString(e.what())).toStdString(),
         TR_NOOP("Compare"), MessageIcon::Error});
  } catch (const std::exception& e) {  // FileError, MenuReadError
    return prompts_.Show(window_, {e.what(), TR_NOOP("Compare"), MessageIcon::Error});
  }
  // The window shows only the file's name, not its folder.
  Compare(std::move(other),
          QString::fromStdString(std::filesystem::path(path.toStdString()).filename().string()));
}

void MenuComparisons::CompareWithStock() {
  // Checks again that a stock menu and a loaded menu exist, since the handler does not rely on the
  // entry being disabled.
  if (const MenuDocument* stock = menu_.Stock(); stock && menu_.Loaded())
    Compare(*stock, Tr("The stock menu (%1)").arg(menu_.StockName()));
}

void MenuComparisons::CompareWithPhone() {
  // No window opens when the workflow returns no menu.
  if (std::optional<MenuDocument> phoneMenu = workflows_.ReadMenuForComparison())
    Compare(std::move(*phoneMenu), Tr("The phone's menu"));
}

// A listing problem stops here; warnings are shown but the listing goes on; an empty list informs
// and returns an empty path, as a cancelled dialog does.
std::filesystem::path MenuComparisons::PickBackup(const QString& action) {
  phone::BackupList listed = phone::ListBackups(backupDir_);
  if (!listed.problem.empty()) {
    prompts_.Show(window_, {listed.problem, action.toStdString(), MessageIcon::Error});
    return {};
  }
  if (!listed.warnings.empty()) {
    std::string text;
    // Joins the warnings one per line, with a newline only between them: two warnings become
    // "a\nb".
    for (const std::string& warning : listed.warnings) text += (text.empty() ? "" : "\n") + warning;
    prompts_.Show(window_, {text, action.toStdString(), MessageIcon::Warning});
  }
  std::vector<phone::BackupEntry> backups = std::move(listed.entries);
  if (backups.empty()) {
    prompts_.Show(window_, {Tr("There is no backup of the phone's menu in %1 yet: Save to phone "
                               "keeps one before each write.")
                                .arg(QString::fromStdString(backupDir_.string()))
                                .toStdString(),
                            action.toStdString(), MessageIcon::Information});
    return {};
  }
  BackupsDialog list(std::move(backups), action, window_);
  // Run through prompts_ like every dialog; anything but Accepted means no backup.
  if (prompts_.Exec(list) != QDialog::Accepted) return {};
  return list.Chosen();
}

void MenuComparisons::CompareWithBackup() {
  const std::filesystem::path backup = PickBackup(Tr("Compare"));
  if (backup.empty()) return;
  MenuDocument other;
  other.Kinds = menu_.Document().Kinds;
  try {
    ReadAnyMenuFile(backup, other);
  } catch (const std::exception& e) {
    return prompts_.Show(window_, {e.what(), TR_NOOP("Compare"), MessageIcon::Error});
  }
  Compare(std::move(other), QString::fromStdString(backup.filename().string()));
}

void MenuComparisons::RestoreFromBackup() {
  const std::filesystem::path backup = PickBackup(Tr("Restore"));
  // An empty path means none was picked, and nothing is written.
  if (!backup.empty()) workflows_.RestoreBackup(backup);
}

}  // namespace trellune::ui
