// Finding things: a filter field over the tree (kind, title, URL or MIDlet, case-insensitive;
// the matching items and the folders above them stay, the rest hide) and one over "Available
// mma items". Escape in a field clears it.
#pragma once

#include <QLineEdit>

class QComboBox;
class QTreeView;

namespace trellune::ui {

class MenuTreeModel;

class FilterField : public QLineEdit {
  Q_OBJECT
 public:
  FilterField(const QString& placeholder, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Hides the nodes that neither match `text` nor hold a match, and opens the folders above the
// matches; an empty text shows every node again. Returns the matches.
int FilterTree(QTreeView& view, const MenuTreeModel& model, const QString& text);

// Hides the entries of the list's popup that do not contain `text`; the choice moves to the
// first that does when it was hidden. Returns the entries shown.
int FilterKinds(QComboBox& kinds, const QString& text);

}  // namespace trellune::ui
