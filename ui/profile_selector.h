// "ComboBox2": the profile selector. It lists "Default", the profiles of the working folder's
// Profiles folder and "Create new...", applies the one chosen (one step of the history, so
// it can be undone), creates a profile from a firmware image, and always names the profile in
// effect: it follows the editor, so an undone profile, a fallback to the built-in kinds and
// a phone's profile all show. An entry browsed to but not chosen gives way to the profile in
// effect when the list loses the focus or on Escape.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "choice_box.h"
#include "mma/menu_editor.h"

namespace trellune::ui {

class OpenMenu;
class ProgressWindow;
class UserPrompts;

class ProfileSelector : public ChoiceBox, private MenuEditListener {
  Q_OBJECT
 public:
  ProfileSelector(OpenMenu& menu, std::filesystem::path appDir, UserPrompts& prompts,
                  ProgressWindow& progress, QWidget* parent);
  ~ProfileSelector() override;

  // What choosing entry `index` does ("ComboBox2Select").
  void Select(int index);
  // A phone's arrival: the profile named after its firmware. Its messages are handed to
  // `show`, which shows them once the phone's identification has ended; `missing` when no
  // profile has that name.
  void ApplyFirmwareProfile(
      const std::string& firmwareId,
      const std::function<void(std::vector<UserMessage>, bool missing)>& show);
  // "Create new...": a profile from a firmware image the user chooses.
  void CreateNew();
  // Where profiles are looked for.
  std::filesystem::path Folder() const;
  const std::vector<std::string>& ProfileNames() const { return profileNames_; }
  // Shows the profile in effect.
  void ShowInEffect();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void KindsChanged() override { ShowInEffect(); }
  void Fill();
  void Load(const std::string& name);
  void ShowMessages(const std::vector<UserMessage>& messages);

  OpenMenu& menu_;
  std::filesystem::path appDir_;
  UserPrompts& prompts_;
  ProgressWindow& progress_;
  std::vector<std::string> profileNames_;
};

}  // namespace trellune::ui
