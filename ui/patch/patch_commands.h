// Menu patches in the window: File > Save changes as patch... writes what differs from the
// stock menu (or a menu file the user picks) as a patch; File > Apply patch... lists what each
// of a patch's changes will do, then applies them as one step of the history: all of them, or
// when some cannot apply, the rest or none.
#pragma once

#include <QObject>

#include "document/controller_context.h"

class QAction;
class QDialog;

namespace trellune {
struct PatchApplied;
}

namespace trellune::ui {

class PatchCommands : public QObject {
  Q_OBJECT
 public:
  explicit PatchCommands(const ControllerContext& context);

  QAction* SavePatch() const { return savePatch_; }
  QAction* ApplyPatch() const { return applyPatch_; }

  void SaveChangesAsPatch();
  void ApplyPatchFromFile();

 private:
  ControllerContext context_;
  QAction* savePatch_;
  QAction* applyPatch_;
};

// The review before a patch is applied: a line for each change (to apply, made already, or
// cannot apply and why) and the buttons Apply and Cancel, or Apply the rest and Apply none.
// Named "PatchReview1"; its list "PatchChanges1".
void FillPatchReview(QDialog& dialog, const PatchApplied& applied, const QString& patchName);

}  // namespace trellune::ui
