/*
 * Filters the menu tree and the list of kinds by typed text. FilterTree walks the model depth
 * first, hiding each row that neither matches nor holds a match and opening the folders above
 * matches; IsShown and Reveal test and undo that hiding for one index. FilterTreeAsTyped ties a
 * FilterField, the view, the model and the selection together: typing filters again and moves a
 * hidden selection to the first match, and the model's inserts, moves and resets filter again and
 * reveal the rows they touched. FilterKinds does the same for a combo box's popup list.
 */
#include "tree/tree_filter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QListView>
#include <QTreeView>
#include <functional>

#include "common/qt_text.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "mma/item_view.h"
#include "tree/menu_tree_model.h"

namespace trellune::ui {

FilterField::FilterField(const QString& placeholder, QWidget* parent) : QLineEdit(parent) {
  setPlaceholderText(placeholder);
  setClearButtonEnabled(true);
  // The field's clear button, a tool button Qt adds, is named for screen readers.
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    button->setAccessibleName(Tr("Clear the filter"));
}

// Escape is taken only while the field holds text; on an empty field it goes on to QLineEdit and
// so on to the window or dialog around it.
void FilterField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
    clear();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

std::vector<const MenuNode*> FilterTree(QTreeView& view, const MenuTreeModel& model,
                                        const QString& text, const FilterCondition& also) {
  const QString wanted = text.trimmed();
  const bool condition = also.Active();
  // With neither text nor condition, every row matches and shows, but nothing is collected and no
  // folder opens, so the result is empty.
  const bool filtering = !wanted.isEmpty() || condition;
  const MenuDocument& doc = model.Document();
  std::vector<const MenuNode*> matches;
  // Whether the node or one below it matches; hides what does not.
  std::function<bool(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
    bool any = false;
    for (int r = 0; r < model.rowCount(parent); ++r) {
      const QModelIndex at = model.index(r, 0, parent);
      const MenuNode* node = model.NodeOf(at);
      // An empty text matches every node, and the condition alone then decides.
      bool match = wanted.isEmpty();
      if (!match)
        for (const std::string& s : ItemSearchTexts(doc, *node))
          if (QString::fromStdString(s).contains(wanted, Qt::CaseInsensitive)) {
            match = true;
            break;
          }
      if (match && condition) match = also.keeps(*node);
      // Pushed before the recursion, so matches come out in pre-order: a folder before its
      // children.
      if (match && filtering) matches.push_back(node);
      // Every row is visited, matching or not, so under a matching folder the children that
      // neither match nor hold a match still hide.
      const bool below = visit(at);
      view.setRowHidden(r, parent, !match && !below);
      // Folders open only while filtering; clearing the filter leaves them open or closed as they
      // were.
      if (below && filtering) view.expand(at);
      any = any || match || below;
    }
    return any;
  };
  visit({});
  return matches;
}

bool IsShown(const QTreeView& view, const QModelIndex& index) {
  for (QModelIndex at = index; at.isValid(); at = at.parent())
    if (view.isRowHidden(at.row(), at.parent())) return false;
  // An invalid index, the root, counts as not shown.
  return index.isValid();
}

void Reveal(QTreeView& view, const QModelIndex& index) {
  for (QModelIndex at = index; at.isValid(); at = at.parent()) {
    view.setRowHidden(at.row(), at.parent(), false);
    // The index itself is unhidden but not opened; only the folders above it open.
    if (at != index) view.expand(at);
  }
}

int FilterKinds(QComboBox& kinds, const QString& text) {
  auto* list = qobject_cast<QListView*>(kinds.view());
  const QString wanted = text.trimmed();
  int shown = 0, first = -1;
  for (int r = 0; r < kinds.count(); ++r) {
    const bool match = wanted.isEmpty() || kinds.itemText(r).contains(wanted, Qt::CaseInsensitive);
    // When the popup's view is not a QListView nothing is hidden, yet the count still tells how
    // many match.
    if (list) list->setRowHidden(r, !match);
    if (match && first < 0) first = r;
    shown += match;
  }
  // Example: the current entry 3 hidden and 5 the first match gives 5 as the current entry; with
  // no match at all the current entry stays.
  if (first >= 0 && list && list->isRowHidden(kinds.currentIndex())) kinds.setCurrentIndex(first);
  return shown;
}

std::function<void(bool keepCurrent)> FilterTreeAsTyped(FilterField& field, QTreeView& view,
                                                        MenuTreeModel& model,
                                                        MenuSelection& selection,
                                                        FilterCondition also) {
  QObject::connect(&selection, &MenuSelection::Changed, &view, [&view] {
    const QModelIndex current = view.currentIndex();
    if (current.isValid() && !IsShown(view, current)) Reveal(view, current);
  });
  // The model goes first of what the lambdas use: it ends their connections.
  auto filter = [&view, &model, &selection, also](const QString& text) {
    const std::vector<const MenuNode*> matches = FilterTree(view, model, text, also);
    const QModelIndex current = view.currentIndex();
    // With no match the selection becomes null, so nothing stays selected out of sight.
    if (current.isValid() && !IsShown(view, current))
      selection.Select(matches.empty() ? nullptr : matches.front());
    else if (current.isValid())
      view.scrollTo(current);
  };
  QObject::connect(&field, &QLineEdit::textChanged, &model, filter);
  auto refilter = [&field, &view, &model, also](const QModelIndex& parent = {}, int first = 0,
                                                int last = -1) {
    // With no filter on, every row already shows, so an insert, move or reset needs nothing.
    if (field.text().isEmpty() && !also.Active()) return;
    FilterTree(view, model, field.text(), also);
    // The default `last` of -1 leaves this loop empty, as a model reset has no rows of its own to
    // reveal.
    for (int row = first; row <= last; ++row) Reveal(view, model.index(row, 0, parent));
    const QModelIndex current = view.currentIndex();
    if (current.isValid() && !IsShown(view, current)) Reveal(view, current);
  };
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, refilter);
  QObject::connect(
      &model, &QAbstractItemModel::rowsMoved, &model,
      [refilter](const QModelIndex& from, int first, int last, const QModelIndex& to, int row) {
        // Moved down within their folder, the rows stand before `row` once they left.
        const int at = from == to && row > last ? row - (last - first + 1) : row;
        // Example: rows 2 to 3 moved to row 6 of the same folder now stand at 4 to 5, so at is 6 -
        // 2 = 4 and rows 4 to 5 are revealed.
        refilter(to, at, at + last - first);
      });
  QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [refilter] { refilter(); });
  // `keepCurrent` false does what typing does; true filters again and reveals the current row
  // instead of moving the selection.
  return [&field, &view, &model, also, filter](bool keepCurrent) {
    if (!keepCurrent) return filter(field.text());
    FilterTree(view, model, field.text(), also);
    const QModelIndex current = view.currentIndex();
    if (current.isValid() && !IsShown(view, current)) Reveal(view, current);
  };
}

}  // namespace trellune::ui
