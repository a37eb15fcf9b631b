// The File menu's commands on files: New, Open, Open Recent, Save as, a file dropped on the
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
  // The "Save as..." entry (it holds Ctrl+S) and the tool bar's "Save" button: one command.
  QAction* SaveAs() const { return saveAs_; }
  QAction* SaveButton() const { return saveButton_; }
  RecentFiles& Recent() const { return *recent_; }

  void FileNew1Execute();
  void FileOpen1Execute();
  void FileSave1Execute();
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

  ControllerContext context_;
  OpenMenu& menu_;
  UserPrompts& prompts_;
  QWidget* window_;
  RecentFiles* recent_;
  QAction* new_;
  QAction* open_;
  QAction* saveAs_;
  QAction* saveButton_;
};

}  // namespace trellune::ui
