// The View menu and what it shows: the language titles are shown in (remembered between
// runs), Expand all and Collapse all, the phone preview dock with its layout (icon grid or
// list, remembered; it shows the selected item's screen), the phone model it draws (picked by
// the connected phone, or by the user; remembered), and the folder of local pictures the
// preview and the tree fall back on.
#pragma once

#include <QObject>
#include <cstdint>

#include "document/controller_context.h"
#include "profiles/phone_models.h"

class QActionGroup;
class QDockWidget;
class QMainWindow;
class QMenu;

namespace trellune::ui {

class MenuTreeModel;
class MenuTreeView;
class PhonePreview;
class PictureCache;

class ViewMenu : public QObject {
  Q_OBJECT
 public:
  // The preview shows the selection, and selects what is clicked in it.
  ViewMenu(const ControllerContext& context, QMainWindow& window, PictureCache& pictures,
           MenuTreeView& tree, MenuTreeModel& model, PhoneModels models);
  // The preview goes before the menu it shows.
  ~ViewMenu() override;

  QMenu* Menu() const { return menu_; }
  QDockWidget* PreviewDock() const { return dock_; }
  PhonePreview& Preview() const { return *preview_; }
  void SetDisplayLanguage(std::uint8_t languageId);
  // The phone model "As the phone" draws (View > Phone model), remembered between runs.
  void SetPhoneModel(const std::string& name);
  // A phone was identified as `reported`: its model's row, when the table has one.
  void PhoneIdentified(const std::string& reported);

 Q_SIGNALS:
  // Another phone model is drawn.
  void PhoneModelChanged(const trellune::PhoneModel& model);

 private:
  void BuildPreview(QMainWindow& window, OpenMenu& menu);
  void BuildMenu(QMainWindow& window, MenuTreeView& tree);

  PictureCache& pictures_;
  MenuTreeModel& model_;
  UserPrompts& prompts_;
  QMenu* menu_ = nullptr;
  QDockWidget* dock_ = nullptr;
  PhonePreview* preview_ = nullptr;
  QActionGroup* languages_ = nullptr;
  QActionGroup* phoneModels_ = nullptr;
  PhoneModels models_;
};

}  // namespace trellune::ui
