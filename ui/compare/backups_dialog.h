// The phone menus kept before each write to the phone ("BackupList"): the date, the phone and
// its firmware and the file of each, the newest first. The button that takes the selected one
// is named for what follows ("Compare", "Restore"); a double-click or Enter takes it too.
#pragma once

#include <QDialog>
#include <filesystem>
#include <vector>

#include "menu_upload.h"

class QTreeWidget;

namespace trellune::ui {

class BackupsDialog : public QDialog {
  Q_OBJECT
 public:
  BackupsDialog(std::vector<phone::BackupEntry> entries, const QString& action, QWidget* parent);
  // The backup selected; empty when none is.
  std::filesystem::path Chosen() const;
  // Selects the backup at `row` of the list (0: the newest).
  void Select(int row);

 private:
  std::vector<phone::BackupEntry> entries_;
  QTreeWidget* list_;
};

}  // namespace trellune::ui
