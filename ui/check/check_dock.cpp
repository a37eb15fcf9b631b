/*
 * Builds the check dock: a list of the menu's problems from CheckMenu, and below it a panel
 * comparing the menu with its stock menu, with a list of missing stock items and a Put back
 * button. An AfterEdits object built over the menu editor runs CheckNow, and it is also marked due
 * when the phone model or the phone's pictures change. CheckNow puts blocking problems first and
 * rebuilds the list only when the problems changed, keeping problems_ in the list's row order so
 * that a row leads straight to its problem. The missing list likewise follows the comparison's
 * missing items row by row, and Put back only emits PutBackRequested with that item's stock
 * position.
 */
#include "check/check_dock.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "common/qt_text.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "stock/stock_marks.h"

namespace trellune::ui {

namespace {

// A problem's sentence in the window's language: its pattern translated, its names and
// numbers put in at %1, %2... in one pass (a name holding "%2" stays as it is).
QString ProblemText(const MenuProblem& p) {
  // A problem with no pattern carries its finished text, which is shown untranslated.
  if (p.pattern.empty()) return QString::fromStdString(p.text);
  // A name that is an item's path names its first node as the tree does.
  QStringList args;
  for (const std::string& a : p.args) args << ShownPath(a);
  return FillPattern(Tr(p.pattern.c_str()), args);  // listed in core_texts.cpp
}

}  // namespace

CheckDock::CheckDock(const ControllerContext& context, QWidget* parent)
    : QDockWidget(Tr("Check"), parent), context_(context) {
  setObjectName(QStringLiteral("CheckDock"));
  auto* holder = new QWidget(this);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(4, 4, 4, 4);
  summary_ = new QLabel(holder);
  summary_->setObjectName(QStringLiteral("CheckSummary"));
  summary_->setWordWrap(true);
  list_ = new QListWidget(holder);
  list_->setObjectName(QStringLiteral("CheckList"));
  list_->setAccessibleName(Tr("Problems of the menu"));
  list_->setWordWrap(true);
  layout->addWidget(summary_);
  layout->addWidget(list_, 1);
  stockSummary_ = new QLabel(holder);
  stockSummary_->setObjectName(QStringLiteral("StockSummary"));
  stockSummary_->setWordWrap(true);
  missing_ = new QListWidget(holder);
  missing_->setObjectName(QStringLiteral("MissingStockList"));
  missing_->setAccessibleName(Tr("Stock items the menu no longer has"));
  putBack_ = new QPushButton(Tr("&Put back"), holder);
  putBack_->setObjectName(QStringLiteral("PutBack1"));
  putBack_->setToolTip(
      Tr("Put the chosen stock item back in the menu, where the stock menu has it"));
  layout->addWidget(stockSummary_);
  layout->addWidget(missing_);
  layout->addWidget(putBack_, 0, Qt::AlignLeft);
  // The stock widgets stay hidden until ShowStock gives marks and StockUpdated finds them active.
  for (QWidget* w : std::initializer_list<QWidget*>{stockSummary_, missing_, putBack_}) w->hide();
  auto putBack = [this] {
    const int row = missing_->currentRow();
    // Nothing is emitted when there are no marks yet, when no row is current (-1), or when the row
    // lies past the comparison's missing items; row N stands for missing[N] because StockUpdated
    // adds one entry per missing item, in order.
    if (!marks_ || row < 0 || std::size_t(row) >= marks_->Comparison().missing.size()) return;
    Q_EMIT PutBackRequested(marks_->Comparison().missing[std::size_t(row)].stockPosition);
  };
  connect(putBack_, &QPushButton::clicked, this, putBack);
  connect(missing_, &QListWidget::itemActivated, this, putBack);
  connect(missing_, &QListWidget::currentRowChanged, this,
          [this](int row) { putBack_->setEnabled(row >= 0); });
  setWidget(holder);
  // An entry chosen (clicked, or Enter) selects its item in the tree.
  auto select = [this](QListWidgetItem* entry) {
    if (!entry) return;
    const int row = list_->row(entry);
    // Rows index problems_ because CheckNow builds the list from it in order; a row outside it is
    // ignored.
    if (row < 0 || std::size_t(row) >= problems_.size()) return;
    // When NodeAt finds no node for the position, the selection is left as it is.
    if (const MenuNode* node =
            context_.menu.Editor().Tree().NodeAt(problems_[std::size_t(row)].position))
      context_.selection.Select(node);
  };
  connect(list_, &QListWidget::itemClicked, this, select);
  connect(list_, &QListWidget::itemActivated, this, select);
  edits_ = new AfterEdits(
      context_.menu.Editor(), [this] { CheckNow(); }, this);
  // Checking once here fills the dock before the first edit.
  CheckNow();
}

void CheckDock::ShowStock(StockMarks& marks) {
  marks_ = &marks;
  connect(marks_, &StockMarks::Updated, this, &CheckDock::StockUpdated);
  // Run at once so the panel shows the marks' current state without waiting for an Updated signal.
  StockUpdated();
}

void CheckDock::StockUpdated() {
  const bool active = marks_->Active();
  const StockComparison& c = marks_->Comparison();
  stockSummary_->setVisible(active);
  // The list and its button only while there is something to put back.
  for (QWidget* w : std::initializer_list<QWidget*>{missing_, putBack_})
    w->setVisible(active && !c.missing.empty());
  // While inactive, only visibility changes; the summary text and the list keep their last
  // contents.
  if (!active) return;
  const QString name = context_.menu.StockName();
  stockSummary_->setText(
      c.Same() ? Tr("As the stock menu (%1) has it.").arg(name)
      : c.missing.empty()
          ? Tr("Beside the stock menu (%1): items that differ: %2.").arg(name).arg(c.differing)
          : Tr("Beside the stock menu (%1): items that differ: %2. Stock items the menu no "
               "longer has: %3.")
                .arg(name)
                .arg(c.differing)
                .arg(c.missing.size()));
  // The current row is read before clear(), which drops it.
  const int row = missing_->currentRow();
  missing_->clear();
  for (const MissingStockItem& m : c.missing) {
    QString text = ShownPath(m.path);
    if (m.subitems == 1) text += Tr(" (with 1 subitem)");
    if (m.subitems > 1) text += Tr(" (with %1 subitems)").arg(m.subitems);
    missing_->addItem(text);
  }
  // The entry the user was on stays chosen; else the first, for Put back to act on.
  missing_->setCurrentRow(std::min(std::max(row, 0), missing_->count() - 1));
  putBack_->setEnabled(missing_->currentRow() >= 0);
}

void CheckDock::SetPhoneModel(std::optional<PhoneModel> model) {
  model_ = std::move(model);
  // Only marks a check due for AfterEdits rather than checking here.
  edits_->Due();
}

void CheckDock::SetPhonePictures(std::optional<std::vector<std::string>> pictures) {
  pictures_ = std::move(pictures);
  edits_->Due();
}

void CheckDock::CheckNow() {
  // Tells AfterEdits that the pending check is done, since this call performs it.
  edits_->Done();
  MenuCheckContext check;
  check.profileName = context_.menu.Editor().ProfileName();
  // A null model or picture list tells CheckMenu that neither was given; the pointers refer to the
  // dock's own optionals and last through the call.
  check.model = model_ ? &*model_ : nullptr;
  check.phonePictures = pictures_ ? &*pictures_ : nullptr;
  std::vector<MenuProblem> problems = CheckMenu(context_.menu.Document(), check);
  // stable_partition keeps CheckMenu's order within the errors and within the warnings.
  std::stable_partition(problems.begin(), problems.end(), [](const MenuProblem& p) {
    return p.severity == MenuProblem::Severity::Blocking;
  });
  // After the partition, the blocking problems are the leading entries, and their count splits
  // errors from warnings.
  const int errors = int(std::count_if(problems.begin(), problems.end(), [](const MenuProblem& p) {
    return p.severity == MenuProblem::Severity::Blocking;
  }));
  const int warnings = int(problems.size()) - errors;
  summary_->setText(
      problems.empty()
          ? Tr("No problems: the menu can be written.")
          : Tr("Errors, which stop a write: %1. Warnings: %2.").arg(errors).arg(warnings));
  // The list is made again only when it changed, so the entry the user is on stays.
  if (problems == problems_ && list_->count() == int(problems.size())) return;
  problems_ = std::move(problems);
  list_->clear();
  for (const MenuProblem& p : problems_) {
    const bool blocking = p.severity == MenuProblem::Severity::Blocking;
    auto* entry =
        new QListWidgetItem(ShownPath(p.path) + QStringLiteral(": ") + ProblemText(p), list_);
    entry->setIcon(style()->standardIcon(blocking ? QStyle::SP_MessageBoxCritical
                                                  : QStyle::SP_MessageBoxWarning));
    entry->setToolTip(entry->text());
    // Errors are drawn in red; warnings keep the list's default colour.
    if (blocking) entry->setForeground(QColor(180, 20, 20));
  }
}

}  // namespace trellune::ui
