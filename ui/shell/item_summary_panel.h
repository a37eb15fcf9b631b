// "TntMemo1": the summary of the selected item beside the tree (its kind, titles, function,
// ...), hidden for "Softkeys" and "Menu Root" and while nothing is selected; it follows the
// selection and the item's changes.
#pragma once

#include <QPlainTextEdit>

#include "document/controller_context.h"
#include "mma/menu_editor.h"

namespace trellune::ui {

class ItemSummaryPanel : public QPlainTextEdit, private MenuEditListener {
  Q_OBJECT
 public:
  ItemSummaryPanel(const ControllerContext& context, QWidget* parent);
  ~ItemSummaryPanel() override;

 private:
  // TreeView1Click: the summary of the selected item.
  void ShowSummary();
  void ItemChanged(const MenuNode& node) override;
  void AfterReset() override;

  ControllerContext context_;
};

}  // namespace trellune::ui
