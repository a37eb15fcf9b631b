// Two menus side by side ("CompareWindow"): on the left the menu compared with (a file, the
// phone's menu, a backup), on the right the open menu or the menu about to be written, each
// item marked as added (green), removed (red), moved (blue) or changed (orange); below, every
// difference with its details. Selecting a difference selects its item in both trees and, in
// the open menu, in the main window. Over the open menu the comparison follows every edit.
#pragma once

#include <QDialog>
#include <QPointer>
#include <vector>

#include "mma/menu_diff.h"
#include "mma/menu_editor.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace trellune::ui {

class OpenMenu;

// "3 items added, 1 removed, 2 changed", in the user's language; "no differences".
QString DescribeCountsText(const DifferenceCounts& counts);

class CompareWindow : public QDialog, private MenuEditListener {
  Q_OBJECT
 public:
  // `before` against the open menu, kept up to date.
  CompareWindow(MenuDocument before, const QString& beforeName, OpenMenu& menu, QWidget* parent);
  // `before` against a fixed `after` (what a write to the phone would leave there).
  CompareWindow(MenuDocument before, const QString& beforeName, MenuDocument after,
                const QString& afterName, QWidget* parent);
  ~CompareWindow() override;

  const std::vector<MenuDifference>& Differences() const { return differences_; }
  // Selects the difference at `row` of the list, as a click does.
  void SelectDifference(int row);

 Q_SIGNALS:
  // A difference of an item of the open menu was selected: its position there.
  void SelectInMenu(std::size_t position);

 private:
  void Build(const QString& beforeName, const QString& afterName);
  // Compares again and fills the trees and the list.
  void Refresh();
  void FillTree(QTreeWidget& tree, const MenuDocument& doc, std::vector<QTreeWidgetItem*>& rows);
  void Mark(QTreeWidgetItem* row, MenuDifference::Kind kind);
  void Selected();

  // MenuEditListener: any change of the open menu is compared again, once the edit is done.
  void AfterInsert(const MenuNode&) override { Changed(); }
  void AfterRemove(const MenuNode*, std::size_t) override { Changed(); }
  void AfterMove(const MenuNode&) override { Changed(); }
  void ItemChanged(const MenuNode&) override { Changed(); }
  void OptionsChanged() override { Changed(); }
  void AfterReset() override { Changed(); }
  void Changed();

  // The open menu compared, if it is. The main window deletes its open menu before its child
  // windows, this one among them, when it closes: the pointer then tells it is gone.
  QPointer<OpenMenu> menu_;
  MenuDocument before_;
  MenuDocument after_;
  std::vector<MenuDifference> differences_;
  std::vector<QTreeWidgetItem*> beforeRows_, afterRows_;  // by pre-order position
  QLabel* summary_ = nullptr;
  QTreeWidget* beforeTree_ = nullptr;
  QTreeWidget* afterTree_ = nullptr;
  QTreeWidget* list_ = nullptr;
  bool refreshPending_ = false;
};

}  // namespace trellune::ui
