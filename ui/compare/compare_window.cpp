/*
 * Shows two menu documents side by side, with a list of their differences underneath. One
 * constructor follows an open menu: it registers as the editor's listener and compares again after
 * each change. The other compares a fixed pair. Refresh recomputes CompareMenus, refills both
 * trees while recording every row in depth-first order, colours the rows that the differences'
 * positions point to, and fills the list. Selecting a difference finds its rows in both trees
 * through the same recorded vectors and, while a menu is followed, emits SelectInMenu.
 */
#include "compare/compare_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "common/field_texts.h"
#include "common/qt_text.h"
#include "common/remembered.h"
#include "document/open_menu.h"
#include "mma/item_view.h"

namespace trellune::ui {

// Only the first non-zero count gets the full phrase, and the ones after it get the short form: 2
// added, 1 changed and 3 moved give "2 items added, 1 changed, 3 moved". A change of options is
// added at the end; no counts and no options give "no differences".
QString DescribeCountsText(const DifferenceCounts& counts) {
  struct Part {
    int n;
    const char* one;    // the first part, for one item
    const char* many;   // the first part, for %1 items
    const char* later;  // a part after the first
  };
  // The texts are only marked here; Tr translates them when the summary is built.
  const Part parts[] = {
      {counts.added, TR_NOOP("1 item added"), TR_NOOP("%1 items added"), TR_NOOP("%1 added")},
      {counts.removed, TR_NOOP("1 item removed"), TR_NOOP("%1 items removed"),
       TR_NOOP("%1 removed")},
      {counts.changed, TR_NOOP("1 item changed"), TR_NOOP("%1 items changed"),
       TR_NOOP("%1 changed")},
      {counts.moved, TR_NOOP("1 item moved"), TR_NOOP("%1 items moved"), TR_NOOP("%1 moved")}};
  QStringList text;
  for (const Part& p : parts) {
    if (!p.n) continue;
    // The singular "1 item ..." form is used only for the first part; later parts always use the
    // %1 form.
    text << (!text.isEmpty() ? Tr(p.later).arg(p.n) : p.n == 1 ? Tr(p.one) : Tr(p.many).arg(p.n));
  }
  if (counts.options) text << Tr("the save options changed");
  return text.isEmpty() ? Tr("no differences") : text.join(QStringLiteral(", "));
}
namespace {

// Green marks added items, red removed, blue moved; changed, options and any other kind are
// orange.
QColor MarkColor(MenuDifference::Kind kind) {
  switch (kind) {
    case MenuDifference::Kind::Added:
      return QColor(200, 240, 200);
    case MenuDifference::Kind::Removed:
      return QColor(250, 205, 205);
    case MenuDifference::Kind::Moved:
      return QColor(205, 220, 250);
    default:
      return QColor(250, 225, 180);
  }
}

// Changed and any kind without a case of its own read "changed".
QString KindText(MenuDifference::Kind kind) {
  switch (kind) {
    case MenuDifference::Kind::Added:
      return Tr("added");
    case MenuDifference::Kind::Removed:
      return Tr("removed");
    case MenuDifference::Kind::Moved:
      return Tr("moved");
    case MenuDifference::Kind::Options:
      return Tr("options");
    default:
      return Tr("changed");
  }
}

}  // namespace

// Follows the open menu: after_ starts as a copy of its current document, and the listener keeps
// it up to date until the window is destroyed.
CompareWindow::CompareWindow(MenuDocument before, const QString& beforeName, OpenMenu& menu,
                             QWidget* parent)
    : QDialog(parent), menu_(&menu), before_(std::move(before)), after_(menu.Document()) {
  Build(beforeName, Tr("This menu"));
  menu_->Editor().AddListener(this);
  Refresh();
}

// A fixed pair: no menu is given, so no listener is registered and the documents stay as given.
CompareWindow::CompareWindow(MenuDocument before, const QString& beforeName, MenuDocument after,
                             const QString& afterName, QWidget* parent)
    : QDialog(parent), before_(std::move(before)), after_(std::move(after)) {
  Build(beforeName, afterName);
  Refresh();
}

CompareWindow::~CompareWindow() {
  // Unregisters so the editor never calls back into a window that no longer exists.
  if (menu_) menu_->Editor().RemoveListener(this);
}

void CompareWindow::Build(const QString& beforeName, const QString& afterName) {
  setObjectName(QStringLiteral("CompareWindow"));
  setWindowTitle(Tr("Compare: %1 and %2").arg(beforeName, afterName));
  auto* layout = new QVBoxLayout(this);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("CompareSummary"));
  layout->addWidget(summary_);
  auto* split = new QSplitter(Qt::Vertical, this);
  auto* trees = new QSplitter(Qt::Horizontal, split);
  // Both trees are made the same way; the first column is headed with the document's name.
  auto tree = [&](const char* name, const QString& title) {
    auto* t = new QTreeWidget(trees);
    t->setObjectName(QString::fromLatin1(name));
    t->setHeaderLabels({title, Tr("Title")});
    t->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    return t;
  };
  beforeTree_ = tree("CompareBefore", beforeName);
  afterTree_ = tree("CompareAfter", afterName);
  list_ = new QTreeWidget(split);
  list_->setObjectName(QStringLiteral("CompareDifferences"));
  list_->setHeaderLabels({Tr("Change"), Tr("Item"), Tr("Details")});
  list_->setRootIsDecorated(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  split->addWidget(trees);
  split->addWidget(list_);
  // When the window grows, the trees get three parts of the extra height and the list two.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("CompareClose"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(list_, &QTreeWidget::currentItemChanged, this, &CompareWindow::Selected);
  resize(760, 560);
}

// Each node is appended to rows in depth-first order, parent before its children: a root with
// children A and B, where A has a child C, gives [root, A, C, B]. Refresh and Selected use the
// differences' positions as indexes into these vectors.
void CompareWindow::FillTree(QTreeWidget& tree, const MenuDocument& doc,
                             std::vector<QTreeWidgetItem*>& rows) {
  tree.clear();
  rows.clear();
  const std::uint8_t language = RememberedDisplayLanguage();
  std::function<void(const MenuNode&, QTreeWidgetItem*)> add = [&](const MenuNode& n,
                                                                   QTreeWidgetItem* under) {
    auto* row = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(&tree);
    // As the menu tree shows them: the two fixed nodes in the window's words, the titles in
    // the display language.
    const bool fixed = &n == doc.Tree.SoftkeyContainer() || &n == doc.Tree.MenuRoot();
    // The two fixed nodes are looked up as translation keys; every other node's text is Latin-1.
    row->setText(0, fixed ? Tr(n.Text.c_str()) : Latin1(n.Text));
    row->setText(1, QString::fromStdString(ItemTitle(doc, n, language)));
    rows.push_back(row);
    for (const auto& child : n.Children) add(*child, row);
  };
  for (const auto& top : doc.Tree.TopNodes()) add(*top, nullptr);
  tree.expandAll();
}

void CompareWindow::Mark(QTreeWidgetItem* row, MenuDifference::Kind kind) {
  if (!row) return;
  for (int c = 0; c < 2; ++c) row->setBackground(c, MarkColor(kind));
  row->setToolTip(0, KindText(kind));
}

void CompareWindow::Changed() {
  // Many edits within one turn of the event loop cause one refresh: the first schedules it and
  // later ones see the flag. The timer runs once the editing call has returned, and it is dropped
  // if the window is deleted first.
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    after_ = menu_->Document();
    Refresh();
  });
}

void CompareWindow::Refresh() {
  // Everything is rebuilt from scratch, so the differences list loses its current row.
  differences_ = CompareMenus(before_, after_);
  FillTree(*beforeTree_, before_, beforeRows_);
  FillTree(*afterTree_, after_, afterRows_);
  list_->clear();
  for (const MenuDifference& d : differences_) {
    // A position past the recorded rows is skipped and not marked.
    if (d.positionA && *d.positionA < beforeRows_.size()) Mark(beforeRows_[*d.positionA], d.kind);
    if (d.positionB && *d.positionB < afterRows_.size()) Mark(afterRows_[*d.positionB], d.kind);
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, KindText(d.kind));
    row->setText(1,
                 d.kind == MenuDifference::Kind::Options ? Tr("save options") : ShownPath(d.path));
    QStringList details;
    // A move within one folder reads "(place 2 -> 5 in Menu Root/Games)"; a move between folders
    // reads "(from old path)". FillPattern keeps a path holding "%2" as it is.
    if (d.kind == MenuDifference::Kind::Moved)
      details << (d.folder == d.fromFolder
                      ? FillPattern(Tr("(place %1 -> %2 in %3)"),
                                    {QString::number(d.fromPlace), QString::number(d.place),
                                     ShownPath(d.folder)})
                      : FillPattern(Tr("(from %1)"), {ShownPath(d.fromPath)}));
    for (const FieldChange& f : d.fields) details << FieldChangeText(f);
    if (d.subitems)
      details << (d.subitems > 1 ? Tr("with %1 subitems") : Tr("with %1 subitem")).arg(d.subitems);
    // The details are joined with "; " in the cell and shown one per line in the tooltip.
    row->setText(2, details.join(QStringLiteral("; ")));
    row->setToolTip(2, details.join(QLatin1Char('\n')));
    row->setBackground(0, MarkColor(d.kind));
  }
  summary_->setText(DescribeCountsText(CountDifferences(differences_)));
}

// Making the row current triggers Selected through currentItemChanged.
void CompareWindow::SelectDifference(int row) {
  list_->setCurrentItem(list_->topLevelItem(row));
}

void CompareWindow::Selected() {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  if (row < 0 || std::size_t(row) >= differences_.size()) return;
  const MenuDifference& d = differences_[std::size_t(row)];
  auto show = [](QTreeWidget* tree, const std::vector<QTreeWidgetItem*>& rows,
                 const std::optional<std::size_t>& at) {
    // A difference with no position on one side, such as an added item on the before side, clears
    // that tree's selection.
    if (!at || *at >= rows.size()) return tree->clearSelection();
    tree->setCurrentItem(rows[*at]);
    tree->scrollToItem(rows[*at]);
  };
  show(beforeTree_, beforeRows_, d.positionA);
  show(afterTree_, afterRows_, d.positionB);
  // Sent only while a menu is followed; positionB indexes the after tree, which is built from the
  // open menu's document.
  if (menu_ && d.positionB) Q_EMIT SelectInMenu(*d.positionB);
}

}  // namespace trellune::ui
