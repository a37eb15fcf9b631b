// The commands on the stock menu, the menu the phone came with: File > Set stock menu... (from
// a file, for a menu opened from one) and Save stock menu as... (its bytes as they came);
// Item > Revert to stock (the selected item) and Revert menu to stock (the whole menu), each
// one step of the history; putting back a stock item the menu no longer has (from the check
// dock's list); and View > Hide unchanged items, which the tree's filter follows.
#pragma once

#include <QObject>

#include "document/controller_context.h"

class QAction;

namespace trellune::ui {

class StockMarks;

class StockCommands : public QObject {
  Q_OBJECT
 public:
  StockCommands(const ControllerContext& context, StockMarks& marks);

  QAction* SetStock() const { return setStock_; }
  QAction* SaveStock() const { return saveStock_; }
  QAction* RevertItem() const { return revertItem_; }
  QAction* RevertMenu() const { return revertMenu_; }
  QAction* HideUnchanged() const { return hideUnchanged_; }

  void SetStockFromFile();
  void SaveStockAs();
  void RevertSelected();
  void RevertWholeMenu();
  // The stock item at `stockPosition` back in the menu, selected.
  void PutBack(std::size_t stockPosition);

 Q_SIGNALS:
  // Hide unchanged items was turned on or off (`byUser`), or what differs changed while it
  // is on.
  void FilterChanged(bool byUser);

 private:
  void Update();

  ControllerContext context_;
  StockMarks& marks_;
  QAction* setStock_;
  QAction* saveStock_;
  QAction* revertItem_;
  QAction* revertMenu_;
  QAction* hideUnchanged_;
};

}  // namespace trellune::ui
