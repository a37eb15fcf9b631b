#include "document/file_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <QWidget>

#include "common/command_action.h"
#include "common/command_icons.h"
#include "common/qt_text.h"
#include "common/remembered.h"
#include "common/user_prompts.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "io/file_io.h"
#include "mma/menu_formats.h"

namespace trellune::ui {
namespace fs = std::filesystem;

FileCommands::FileCommands(const ControllerContext& context)
    : QObject(context.window),
      context_(context),
      menu_(context.menu),
      prompts_(context.prompts),
      window_(context.window),
      recent_(new RecentFiles(context.window)) {
  new_ = MakeCommand(this, "FileNew1", Tr("&New"),
                     Tr("Start a menu with the seven default softkeys and an empty main menu"),
                     &FileCommands::FileNew1Execute,
                     ThemeIcon(*window_, "document-new", QStyle::SP_FileIcon));
  new_->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  open_ = MakeCommand(this, "FileOpen1", Tr("&Open"), Tr("Open an mma_ucp file"),
                      &FileCommands::FileOpen1Execute,
                      ThemeIcon(*window_, "document-open", QStyle::SP_DialogOpenButton));
  open_->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  // "Save" has a tool bar button and a menu entry that reads "Save as..."; the entry holds
  // the shortcut, so Ctrl+S does nothing while no menu is loaded.
  const QString saveTip = Tr("Write the menu to a file, in the dialect the MMA save mode chooses");
  saveAs_ =
      MakeCommand(this, "FileSave1", Tr("&Save as..."), saveTip, &FileCommands::FileSave1Execute,
                  ThemeIcon(*window_, "document-save-as", QStyle::SP_DialogSaveButton));
  saveAs_->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  saveButton_ =
      MakeCommand(this, "FileSave1Button", Tr("&Save"), saveTip, &FileCommands::FileSave1Execute,
                  ThemeIcon(*window_, "document-save", QStyle::SP_DialogSaveButton));
  connect(recent_, &RecentFiles::OpenRequested, this, &FileCommands::OpenRecent);
  FollowMenuState(this, context_, [this] {
    saveAs_->setEnabled(menu_.Loaded());
    saveButton_->setEnabled(menu_.Loaded());
  });
}

bool FileCommands::MayLeave(const char* question) {
  if (!menu_.IsModified()) return true;
  switch (prompts_.Choose(window_, {question, "", MessageIcon::Question},
                          {Tr("Save"), Tr("Discard"), Tr("Cancel")})) {
    case 0:
      FileSave1Execute();
      return !menu_.IsModified();  // a cancelled or failed save keeps the menu
    case 1:
      return true;
    default:
      return false;
  }
}

bool FileCommands::MayReplaceMenu() {
  return MayLeave(TR_NOOP("The menu has unsaved changes. Save them first?"));
}

bool FileCommands::MayClose() {
  return MayLeave(TR_NOOP("The menu has unsaved changes. Save them before closing?"));
}

void FileCommands::FileNew1Execute() {
  if (!MayReplaceMenu()) return;
  menu_.New();
  context_.selection.Select(menu_.Editor().Tree().MenuRoot());
  Q_EMIT Loaded();
}

void FileCommands::FileOpen1Execute() {
  if (!MayReplaceMenu()) return;
  const QString chosen = ChooseFileToOpen(prompts_, window_, QStringLiteral("open"), Tr("Open"),
                                          QString::fromStdString(MenuFileDialogFilter()));
  if (chosen.isEmpty()) return;
  OpenPath(chosen.toStdString());
}

void FileCommands::OpenRecent(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    // Moved, deleted or on a disk that is not there: it leaves the list.
    prompts_.Show(window_, {Tr("The file %1 is not there any more: it was moved, renamed or "
                               "deleted. It is taken off the list of recent files.")
                                .arg(path)
                                .toStdString(),
                            TR_NOOP("Open Recent"), MessageIcon::Warning});
    recent_->Remove(path);
    return;
  }
  if (!MayReplaceMenu()) return;
  OpenPath(path.toStdString());
}

bool FileCommands::OpenPath(const fs::path& path) {
  if (!menu_.Open(path, QString::fromStdString(path.filename().string()), prompts_, window_))
    return false;
  recent_->Add(QString::fromStdString(path.string()));
  Q_EMIT Loaded();
  return true;
}

void FileCommands::FileSave1Execute() {
  if (!menu_.Loaded()) return;
  // The file the menu came from is proposed; a new menu or the phone's gets the name last
  // saved, in the folder last saved to.
  const QString chosen = ChooseFileToSave(prompts_, window_, QStringLiteral("save"), Tr("Save as"),
                                          QString::fromStdString(MenuFileDialogFilter()),
                                          QString::fromStdString(menu_.File().string()));
  if (chosen.isEmpty()) return;
  try {
    if (auto refusal = menu_.Editor().Save(chosen.toStdString())) {
      Q_EMIT menu_.WriteRefused();
      prompts_.Show(window_, *refusal);
    } else {
      menu_.SavedAs(chosen.toStdString());
      recent_->Add(chosen);
    }
  } catch (const FileError& e) {
    prompts_.Show(window_, {e.what(), "", MessageIcon::Error});
  }
}

bool FileCommands::IsFileDrop(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  return urls.size() == 1 && urls.front().isLocalFile();
}

void FileCommands::Drop(const QMimeData& data) {
  if (!IsFileDrop(data) || !MayReplaceMenu()) return;
  OpenPath(data.urls().front().toLocalFile().toStdString());
}

}  // namespace trellune::ui
