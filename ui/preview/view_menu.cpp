/*
 * Builds the dock that holds the phone preview and the View menu, and keeps the preview, the tree
 * model and QSettings in step. The display language, phone model, preview layout and picture
 * folder are each restored from settings at start and saved when changed. BuildPreview must run
 * before BuildMenu, because the menu uses dock_ and preview_. The tree selection reaches the
 * preview through MenuSelection::Changed, and a click in the preview goes back through Select.
 */
#include "preview/view_menu.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

#include "common/picture_cache.h"
#include "common/qt_text.h"
#include "common/remembered.h"
#include "common/user_prompts.h"
#include "document/menu_selection.h"
#include "itemdata/language_table.h"
#include "preview/model_screen.h"
#include "preview/phone_preview.h"
#include "tree/menu_tree_model.h"
#include "tree/menu_tree_view.h"

namespace trellune::ui {

ViewMenu::ViewMenu(const ControllerContext& context, QMainWindow& window, PictureCache& pictures,
                   MenuTreeView& tree, MenuTreeModel& model, PhoneModels models)
    : QObject(&window),
      pictures_(pictures),
      model_(model),
      prompts_(context.prompts),
      models_(std::move(models)) {
  // BuildMenu reads dock_ and calls into preview_, so the preview must exist first.
  BuildPreview(window, context.menu);
  BuildMenu(window, tree);
  MenuSelection& selection = context.selection;
  connect(&selection, &MenuSelection::Changed, preview_, &PhonePreview::SetSelection);
  connect(preview_, &PhonePreview::Activated, &selection, &MenuSelection::Select);
}

ViewMenu::~ViewMenu() {
  // The dock is a child of the window; deleting it here ends it together with the ViewMenu, not
  // with the window.
  delete dock_;
}

void ViewMenu::BuildPreview(QMainWindow& window, OpenMenu& menu) {
  dock_ = new QDockWidget(Tr("Phone preview"), &window);
  dock_->setObjectName(QStringLiteral("PhonePreviewDock"));
  auto* holder = new QWidget(dock_);
  auto* layout = new QVBoxLayout(holder);
  auto* mode = new QComboBox(holder);
  mode->setObjectName(QStringLiteral("PreviewMode"));
  mode->setAccessibleName(Tr("Preview layout"));
  mode->addItems({Tr("As the phone"), Tr("Icon grid"), Tr("List")});
  // The preview sits in holder, under the mode box.
  preview_ = new PhonePreview(menu, pictures_, holder);
  layout->addWidget(mode);
  // The phone takes the dock's room: "As the phone" enlarges its pixels to fill it.
  layout->addWidget(preview_, 1);
  // The phone keeps its size: on a screen too small for it, it scrolls.
  auto* scroller = new QScrollArea(dock_);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);  // no stop of its own between the controls
  // A resizable scroll widget lets holder, and the preview with it, grow with the dock; below the
  // preview's minimum size the area scrolls.
  scroller->setWidgetResizable(true);
  scroller->setWidget(holder);
  dock_->setWidget(scroller);
  window.addDockWidget(Qt::RightDockWidgetArea, dock_);
  // The layout by name ("phone", "grid", "list"); earlier runs kept 0 for the grid and 1 for
  // the list under "preview/mode". "As the phone" is the first choice.
  static const QStringList kLayouts{QStringLiteral("phone"), QStringLiteral("grid"),
                                    QStringLiteral("list")};
  QSettings settings;
  QString remembered = settings.value(QStringLiteral("preview/layout")).toString();
  // Older settings map 1 to "list" and any other number to "grid"; a stored layout name takes
  // precedence when present.
  if (remembered.isEmpty() && settings.contains(QStringLiteral("preview/mode")))
    remembered =
        settings.value(QStringLiteral("preview/mode")).toInt() == 1 ? kLayouts[2] : kLayouts[1];
  // An unknown or missing name gives -1 from indexOf, which becomes 0, "As the phone". For
  // example, a stored preview/mode of 0 with no layout gives "grid", index 1.
  const int index = std::max<int>(0, kLayouts.indexOf(remembered));
  mode->setCurrentIndex(index);
  // Combo index, kLayouts and the Mode enum share one order: phone, grid, list.
  preview_->SetMode(PhonePreview::Mode(index));
  // Connected after setCurrentIndex, so restoring the layout does not write the setting back.
  connect(mode, &QComboBox::currentIndexChanged, this, [this](int chosen) {
    preview_->SetMode(PhonePreview::Mode(chosen));
    QSettings().setValue(QStringLiteral("preview/layout"), kLayouts.value(chosen));
  });
  // The picture folder is restored; it is empty if none was ever chosen.
  pictures_.SetFolder(settings.value(QStringLiteral("preview/pictureFolder")).toString());
}

void ViewMenu::BuildMenu(QMainWindow& window, MenuTreeView& tree) {
  menu_ = new QMenu(Tr("&View"), &window);
  menu_->setObjectName(QStringLiteral("View1"));
  QMenu* languageMenu = menu_->addMenu(Tr("Display &language"));
  languageMenu->setObjectName(QStringLiteral("DisplayLanguage"));
  languages_ = new QActionGroup(this);
  for (const LanguageRow& row : LanguageTable()) {
    QAction* a = languageMenu->addAction(Latin1(row.name));
    a->setCheckable(true);
    // The language id rides on the action and is read back when the action is triggered.
    a->setData(int(row.id));
    languages_->addAction(a);
  }
  connect(languages_, &QActionGroup::triggered, this,
          [this](QAction* a) { SetDisplayLanguage(std::uint8_t(a->data().toInt())); });
  menu_->addSeparator();
  QAction* expand = menu_->addAction(Tr("&Expand all"), &tree, &QTreeView::expandAll);
  expand->setObjectName(QStringLiteral("ExpandAll"));
  expand->setStatusTip(Tr("Open every folder of the tree"));
  QAction* collapse = menu_->addAction(Tr("&Collapse all"), &tree, &QTreeView::collapseAll);
  collapse->setObjectName(QStringLiteral("CollapseAll"));
  collapse->setStatusTip(Tr("Close every folder of the tree"));
  menu_->addSeparator();
  QAction* preview = dock_->toggleViewAction();
  preview->setText(Tr("Phone &preview"));
  preview->setObjectName(QStringLiteral("PhonePreviewToggle"));
  preview->setStatusTip(Tr("Show or hide the phone's screen for the selection"));
  menu_->addAction(preview);
  QMenu* modelMenu = menu_->addMenu(Tr("Phone &model"));
  modelMenu->setObjectName(QStringLiteral("PhoneModel"));
  modelMenu->menuAction()->setStatusTip(
      Tr("The phone model whose screen \"As the phone\" draws: its size, menu style and fonts"));
  phoneModels_ = new QActionGroup(this);
  for (const PhoneModel& row : models_.models) {
    // Each label shows the name and pixel size, e.g. "E398 (176x220)"; the name alone is kept as
    // data for the lookup.
    QAction* a = modelMenu->addAction(QStringLiteral("%1 (%2x%3)")
                                          .arg(QString::fromStdString(row.name))
                                          .arg(row.screenWidth)
                                          .arg(row.screenHeight));
    a->setCheckable(true);
    a->setData(QString::fromStdString(row.name));
    phoneModels_->addAction(a);
  }
  connect(phoneModels_, &QActionGroup::triggered, this,
          [this](QAction* a) { SetPhoneModel(a->data().toString().toStdString()); });
  QAction* folder = menu_->addAction(Tr("Picture &folder..."), this, [this, &window] {
    const QString chosen = prompts_.FolderName(
        &window, Tr("Folder with a copy of the phone's pictures"), pictures_.Folder());
    // A cancelled dialog returns an empty name and leaves the folder as it was.
    if (chosen.isEmpty()) return;
    pictures_.SetFolder(chosen);
    QSettings().setValue(QStringLiteral("preview/pictureFolder"), chosen);
  });
  folder->setObjectName(QStringLiteral("PictureFolder"));
  folder->setStatusTip(
      Tr("A folder with a copy of the phone's pictures, shown while no phone is connected"));
  // Restored after the actions exist, so the right one is checked. A missing or unknown name falls
  // back to the usual model.
  SetPhoneModel(QSettings().value(QStringLiteral("preview/model")).toString().toStdString());
  SetDisplayLanguage(RememberedDisplayLanguage());
}

void ViewMenu::SetPhoneModel(const std::string& name) {
  const PhoneModel* row = FindPhoneModel(models_, name);
  // An unknown name draws the usual model.
  const PhoneModel model = row ? *row : UsualPhoneModel(models_);
  preview_->SetPhoneModel(model);
  for (QAction* a : phoneModels_->actions())
    a->setChecked(a->data().toString().toStdString() == model.name);
  // A name this run's table lacks (a line of the models' file in error) stays remembered for
  // when the file is mended.
  if (row)
    QSettings().setValue(QStringLiteral("preview/model"), QString::fromStdString(model.name));
  // Emitted on every call, including the one at start.
  Q_EMIT PhoneModelChanged(model);
}

void ViewMenu::PhoneIdentified(const std::string& reported) {
  // A reported name that matches no known model changes nothing.
  if (const PhoneModel* row = FindPhoneModel(models_, reported)) SetPhoneModel(row->name);
}

void ViewMenu::SetDisplayLanguage(std::uint8_t languageId) {
  // The tree model and the preview take the language first; then the menu's check marks and the
  // remembered value follow.
  model_.SetDisplayLanguage(languageId);
  preview_->SetDisplayLanguage(languageId);
  for (QAction* a : languages_->actions()) a->setChecked(a->data().toInt() == languageId);
  RememberDisplayLanguage(languageId);
}

}  // namespace trellune::ui
