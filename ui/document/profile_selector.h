// "ComboBox2": the profile selector. It lists the profile commands' entries ("Default", the
// profiles found, "Create new..."), runs the one chosen, and always names the profile in
// effect: it follows the editor, so an undone profile, a fallback to the built-in kinds and
// a phone's profile all show. An entry browsed to but not chosen gives way to the profile in
// effect when the list loses the focus or on Escape.
#pragma once

#include "common/choice_box.h"
#include "mma/menu_editor.h"

namespace trellune::ui {

class OpenMenu;
class ProfileCommands;

class ProfileSelector : public ChoiceBox, private MenuEditListener {
  Q_OBJECT
 public:
  ProfileSelector(ProfileCommands& profiles, OpenMenu& menu, QWidget* parent);
  ~ProfileSelector() override;

  // Shows the profile in effect.
  void ShowInEffect();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void KindsChanged() override { ShowInEffect(); }
  void Fill();

  ProfileCommands& profiles_;
  OpenMenu& menu_;
};

}  // namespace trellune::ui
