// Comparing the open menu with another and putting a kept menu back on the phone: File >
// Compare with > File... (an mma_ucp or the JSON form of one), The phone's menu (read as Open
// from phone reads it, the open menu staying), A backup... (of those Save to phone kept), The
// stock menu (the menu the phone came with, when the open menu has one); and
// File > Restore phone backup..., which writes a backup to the phone as Save to phone writes
// the menu. A comparison opens in a window of its own that follows the open menu's edits.
#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <vector>

#include "document/controller_context.h"
#include "mma/menu_document.h"

class QAction;
class QMenu;
class QWidget;

namespace trellune::ui {

class CompareWindow;
class PhoneController;
class PhoneWorkflows;

class MenuComparisons : public QObject {
  Q_OBJECT
 public:
  MenuComparisons(const ControllerContext& context, PhoneController& phone,
                  PhoneWorkflows& workflows);
  // The comparisons still open go first: they follow the open menu, which goes after this.
  ~MenuComparisons() override;

  // "Compare with" and its entries.
  QMenu* CompareMenu() const { return compareMenu_; }
  QAction* RestoreBackup() const { return restore_; }

  void CompareWithFile();
  void CompareWithPhone();
  void CompareWithBackup();
  void CompareWithStock();
  void RestoreFromBackup();
  // Opens the comparison of `other` with the open menu.
  CompareWindow* Compare(MenuDocument other, const QString& name);

 private:
  // The backup the user picks in the list, for `action` ("Compare", "Restore"); empty when
  // none is picked (or there is none).
  std::filesystem::path PickBackup(const QString& action);
  // The entries' enabled state, as the phone and the menu are.
  void Update();

  ControllerContext context_;
  OpenMenu& menu_;
  PhoneController& phone_;
  PhoneWorkflows& workflows_;
  UserPrompts& prompts_;
  std::filesystem::path backupDir_;
  QWidget* window_;
  QMenu* compareMenu_;
  QAction* compareFile_;
  QAction* comparePhone_;
  QAction* compareBackup_;
  QAction* compareStock_;
  QAction* restore_;
  std::vector<QPointer<CompareWindow>> open_;  // the comparisons opened (null once closed)
};

}  // namespace trellune::ui
