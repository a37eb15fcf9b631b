// The check dock: what a write would refuse or the phone would show badly, listed as the menu
// changes (core's CheckMenu): errors first in red, then warnings; an entry selects its item.
// It never opens a dialog: what blocks a write is refused by the write itself, with its own
// message, and the list says which items to fix.
#pragma once

#include <QDockWidget>
#include <optional>
#include <vector>

#include "common/after_edits.h"
#include "document/controller_context.h"
#include "mma/menu_check.h"
#include "mma/menu_editor.h"

class QListWidget;
class QLabel;
class QPushButton;

namespace trellune::ui {

class StockMarks;

class CheckDock : public QDockWidget {
  Q_OBJECT
 public:
  CheckDock(const ControllerContext& context, QWidget* parent);

  // The phone model titles are measured against; none: titles are not measured.
  void SetPhoneModel(std::optional<PhoneModel> model);
  // The phone's pictures, while a phone is connected; none: pictures are not looked for.
  void SetPhonePictures(std::optional<std::vector<std::string>> pictures);
  // The problems listed now (the list follows the menu at the next turn of the event loop).
  const std::vector<MenuProblem>& Problems() const { return problems_; }
  // Checks now rather than at the next turn of the event loop.
  void CheckNow();
  // Below the problems: how the menu stands beside its stock menu, and the stock items it no
  // longer has, each of which can be put back (the button, Enter or a double-click).
  void ShowStock(StockMarks& marks);
  QListWidget* MissingList() const { return missing_; }

 Q_SIGNALS:
  void PutBackRequested(std::size_t stockPosition);

 private:
  void StockUpdated();

  ControllerContext context_;
  StockMarks* marks_ = nullptr;
  QLabel* stockSummary_ = nullptr;
  QListWidget* missing_ = nullptr;
  QPushButton* putBack_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* summary_ = nullptr;
  AfterEdits* edits_ = nullptr;
  std::optional<PhoneModel> model_;
  std::optional<std::vector<std::string>> pictures_;
  std::vector<MenuProblem> problems_;
};

}  // namespace trellune::ui
