// The File menu's commands on files: New, Open, Open Recent, Save, Save as, a file dropped on the
// window, and the question before unsaved changes are left (replaced by another menu, or the
// window closing). The file the menu is in is the open menu's (OpenMenu::File).
#pragma once

#include <QObject>
#include <filesystem>

#include "document/controller_context.h"

class QAction;
class QMimeData;

namespace trellune::ui {

class RecentFiles;

class FileCommands : public QObject {
  Q_OBJECT
 public:
  explicit FileCommands(const ControllerContext& context);

  QAction* New() const { return new_; }
  QAction* Open() const { return open_; }
  // "Save" (Ctrl+S, and the tool bar's button) writes the file the menu is in; "Save as..."
  // (Ctrl+Shift+S) asks for a file first.
  QAction* Save() const { return save_; }
  QAction* SaveAs() const { return saveAs_; }
  QAction* SaveButton() const { return saveButton_; }
  RecentFiles& Recent() const { return *recent_; }

  void FileNew1Execute();
  void FileOpen1Execute();
  void FileSave1Execute();
  // Writes the menu back to the file it was read from or last saved to, in the dialect the
  // save options choose; a menu in no file (a new one, the phone's) asks for one as Save as
  // does. False when the menu was not saved (refused, failed or cancelled).
  bool SaveInPlaceExecute();
  // Open without the file dialog (a FILE given at start, a file dropped on the window). A
  // file that cannot be read leaves the open menu as it was; false then.
  bool OpenPath(const std::filesystem::path& path);
  // Before another menu replaces one with unsaved changes: Save, Discard or Cancel. False
  // when the menu is to stay.
  bool MayReplaceMenu();
  // Before the window closes: the same question; false keeps the window open.
  bool MayClose();
  // A drop of one local file opens it.
  static bool IsFileDrop(const QMimeData& data);
  void Drop(const QMimeData& data);

 Q_SIGNALS:
  // A menu was opened or started: the views show it.
  void Loaded();

 private:
  void OpenRecent(const QString& path);
  // Save, Discard or Cancel for the unsaved changes, asked with `question`; false when the
  // menu is to stay (cancelled, or a save that did not happen).
  bool MayLeave(const char* question);
  // Save as: the file dialog, then the write. True when the menu was written.
  bool SaveAsChosen();
  // Writes the menu to `path`; the refusal or the failure is shown. True when it was written.
  bool WriteTo(const std::filesystem::path& path);

  ControllerContext context_;
  OpenMenu& menu_;
  UserPrompts& prompts_;
  QWidget* window_;
  RecentFiles* recent_;
  QAction* new_;
  QAction* open_;
  QAction* save_;
  QAction* saveAs_;
  QAction* saveButton_;
};

}  // namespace trellune::ui
