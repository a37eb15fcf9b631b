// Finding things: a filter field over the tree (kind, title, URL or MIDlet, case-insensitive;
// the matching items and the folders above them stay, the rest hide) and one over "Available
// mma items". Escape in a field clears it.
#pragma once

#include <QLineEdit>
#include <functional>
#include <vector>

class QComboBox;
class QTreeView;

namespace trellune {
struct MenuNode;
}

namespace trellune::ui {

class MenuSelection;
class MenuTreeModel;

class FilterField : public QLineEdit {
  Q_OBJECT
 public:
  FilterField(const QString& placeholder, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A condition the tree's filter holds beside its text (View > Hide unchanged items): while
// `on` says so, only the nodes it `keeps` match.
struct FilterCondition {
  std::function<bool()> on;
  std::function<bool(const MenuNode&)> keeps;
  bool Active() const { return on && on(); }
};

// Hides the nodes that neither match `text` (and `also`, while it is on) nor hold a match,
// and opens the folders above the matches; an empty text with no condition on shows every
// node again. Returns the matches, in tree order.
std::vector<const MenuNode*> FilterTree(QTreeView& view, const MenuTreeModel& model,
                                        const QString& text, const FilterCondition& also = {});

// Whether the filter left the node at `index` and every folder above it shown.
bool IsShown(const QTreeView& view, const QModelIndex& index);
// Shows the node at `index` and the folders above it, opened, whatever the filter says.
void Reveal(QTreeView& view, const QModelIndex& index);

// The tree's filter field at work: the tree filtered as the text changes (a selection the
// filter hides gives way to the first match, or to none: no key may act on an item out of
// sight); and while a filter is on, what an edit adds or moves shows though it does not
// match (the user sees what the edit did), and so does the selection; the rest meet the
// filter again. `also` narrows the filter further while it is on; the function returned
// filters the tree again, for when the condition changed: turned on or off by the user
// (`keepCurrent` false: a selection it hides gives way as a typed filter's does), or met by
// other nodes after an edit (`keepCurrent` true: the selection stays, and shows).
std::function<void(bool keepCurrent)> FilterTreeAsTyped(FilterField& field, QTreeView& view,
                                        MenuTreeModel& model, MenuSelection& selection,
                                        FilterCondition also = {});

// Hides the entries of the list's popup that do not contain `text`; the choice moves to the
// first that does when it was hidden. Returns the entries shown.
int FilterKinds(QComboBox& kinds, const QString& text);

}  // namespace trellune::ui
