/*
 * Creates the File commands and routes every way of bringing in a menu (New, Open, Open Recent, a
 * drop) through MayReplaceMenu before the open menu is touched. Opening ends in OpenPath and
 * saving in WriteTo; each adds the file to the recent list on success, and the open menu learns
 * its file through Open or SavedAs. Loaded follows a New or a successful open. MayLeave's Save
 * answer runs a real save, so a refused, failed or cancelled save keeps the menu.
 */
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

// RecentFiles is parented to the main window, not to this object.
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
  // "Save" writes the open file; "Save as..." (the command's menu entry, named as it always
  // was) asks where first. A command acts only while a menu is loaded.
  save_ = MakeCommand(this, "FileSaveInPlace1", Tr("Sa&ve"),
                      Tr("Write the menu back to its file (a menu in no file asks for a name)"),
                      &FileCommands::SaveInPlaceExecute,
                      ThemeIcon(*window_, "document-save", QStyle::SP_DialogSaveButton));
  save_->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  const QString saveTip = Tr("Write the menu to a file, in the dialect the MMA save mode chooses");
  saveAs_ =
      MakeCommand(this, "FileSave1", Tr("&Save as..."), saveTip, &FileCommands::FileSave1Execute,
                  ThemeIcon(*window_, "document-save-as", QStyle::SP_DialogSaveButton));
  saveAs_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  // A second action for the tool bar, labelled "Save" but running the same handler with save_'s
  // tip and icon; it gets no shortcut, so Ctrl+S stays with save_ alone.
  saveButton_ = MakeCommand(this, "FileSave1Button", Tr("&Save"), save_->statusTip(),
                            &FileCommands::SaveInPlaceExecute, save_->icon());
  connect(recent_, &RecentFiles::OpenRequested, this, &FileCommands::OpenRecent);
  // Only the saving commands follow the menu; New and Open stay enabled.
  FollowMenuState(this, context_, [this] {
    for (QAction* a : {save_, saveAs_, saveButton_}) a->setEnabled(menu_.Loaded());
  });
}

bool FileCommands::MayLeave(const char* question) {
  if (!menu_.IsModified()) return true;
  // Choose gives the index of the button pressed: 0 saves, 1 discards, anything else (Cancel, or
  // the dialog closed) keeps the menu.
  switch (prompts_.Choose(window_, {question, "", MessageIcon::Question},
                          {Tr("Save"), Tr("Discard"), Tr("Cancel")})) {
    case 0:
      return SaveInPlaceExecute();  // a cancelled or failed save keeps the menu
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
  // Selects the new menu's root so the commands have an item to act on at once.
  context_.selection.Select(menu_.Editor().Tree().MenuRoot());
  Q_EMIT Loaded();
}

void FileCommands::FileOpen1Execute() {
  if (!MayReplaceMenu()) return;
  const QString chosen = ChooseFileToOpen(prompts_, window_, QStringLiteral("open"), Tr("Open"),
                                          Tr(MenuFileDialogFilter().c_str()));
  if (chosen.isEmpty()) return;
  OpenPath(chosen.toStdString());
}

void FileCommands::OpenRecent(const QString& path) {
  // Checked before the unsaved-changes question, so nobody is asked to save for a file that is not
  // there.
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
  // On a failed read, Open has already shown the error and the recent list is left unchanged.
  if (!menu_.Open(path, QString::fromStdString(path.filename().string()), prompts_, window_))
    return false;
  recent_->Add(QString::fromStdString(path.string()));
  Q_EMIT Loaded();
  return true;
}

void FileCommands::FileSave1Execute() {
  SaveAsChosen();
}

bool FileCommands::SaveAsChosen() {
  // With nothing loaded there is nothing to save, and false reports it unsaved.
  if (!menu_.Loaded()) return false;
  // The file the menu came from is proposed; a new menu or the phone's gets the name last
  // saved, in the folder last saved to.
  const QString chosen = ChooseFileToSave(prompts_, window_, QStringLiteral("save"), Tr("Save as"),
                                          Tr(MenuFileDialogFilter().c_str()),
                                          QString::fromStdString(menu_.File().string()));
  return !chosen.isEmpty() && WriteTo(chosen.toStdString());
}

bool FileCommands::SaveInPlaceExecute() {
  if (!menu_.Loaded()) return false;
  // A menu with no file (a new one, or one read from the phone, whose file Open leaves empty) goes
  // through the Save as dialog.
  return menu_.File().empty() ? SaveAsChosen() : WriteTo(menu_.File());
}

bool FileCommands::WriteTo(const fs::path& path) {
  try {
    // A refusal is announced with WriteRefused before it is shown; only FileError is caught here,
    // other exceptions pass up.
    if (auto refusal = menu_.Editor().Save(path)) {
      Q_EMIT menu_.WriteRefused();
      prompts_.Show(window_, *refusal);
      return false;
    }
  } catch (const FileError& e) {
    prompts_.Show(window_, {e.what(), "", MessageIcon::Error});
    return false;
  }
  // Marks the history clean and makes `path` the menu's file and source only after the write
  // succeeded.
  menu_.SavedAs(path);
  recent_->Add(QString::fromStdString(path.string()));
  return true;
}

bool FileCommands::IsFileDrop(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  // Exactly one local file counts: two files, or a remote URL, are not a file drop.
  return urls.size() == 1 && urls.front().isLocalFile();
}

void FileCommands::Drop(const QMimeData& data) {
  // The drop is checked first, so the unsaved-changes question is asked only for a drop that would
  // open.
  if (!IsFileDrop(data) || !MayReplaceMenu()) return;
  OpenPath(data.urls().front().toLocalFile().toStdString());
}

}  // namespace trellune::ui
