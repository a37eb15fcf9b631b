// Runs a piece of work once after each burst of edits of a menu, at the next turn of the
// event loop: edits come in bursts (an undo of a paste tells every node), and the views that
// work the whole menu out again (the check, the marks against the stock menu) need to do it
// once, after the last.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "mma/menu_editor.h"

namespace trellune::ui {

class AfterEdits : public QObject, private MenuEditListener {
 public:
  // `work` runs after the nodes, the whole menu, the kind list or the options changed.
  AfterEdits(MenuEditor& editor, std::function<void()> work, QObject* parent);
  ~AfterEdits() override;

  // Runs the work at the next turn of the event loop (again, if it is due already).
  void Due() { pending_.start(); }
  // The work is being done now: what was due is done with it.
  void Done() { pending_.stop(); }

 private:
  void AfterInsert(const MenuNode&) override { Due(); }
  void AfterRemove(const MenuNode*, std::size_t) override { Due(); }
  void AfterMove(const MenuNode&) override { Due(); }
  void ItemChanged(const MenuNode&) override { Due(); }
  void AfterReset() override { Due(); }
  void KindsChanged() override { Due(); }
  void OptionsChanged() override { Due(); }

  MenuEditor& editor_;
  QTimer pending_;
};

}  // namespace trellune::ui
