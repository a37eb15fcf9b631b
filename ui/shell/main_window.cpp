#include "shell/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWindow>
#include <algorithm>

#include "check/check_dock.h"
#include "common/command_icons.h"
#include "common/picture_cache.h"
#include "common/progress_window.h"
#include "common/qt_text.h"
#include "common/remembered.h"
#include "common/screen_fit.h"
#include "common/user_prompts.h"
#include "compare/menu_comparisons.h"
#include "document/file_commands.h"
#include "document/profile_commands.h"
#include "document/profile_selector.h"
#include "document/save_options.h"
#include "patch/patch_commands.h"
#include "phone/firmware_profile_offer.h"
#include "phone/phone_controller.h"
#include "phone/phone_services.h"
#include "phone/phone_workflows.h"
#include "preview/phone_preview.h"
#include "preview/view_menu.h"
#include "shell/about_box.h"
#include "shell/help_window.h"
#include "shell/item_summary_panel.h"
#include "shell/message_bar.h"
#include "shell/tree_columns.h"
#include "shell/window_status.h"
#include "stock/stock_commands.h"
#include "stock/stock_marks.h"
#include "tree/item_clipboard.h"
#include "tree/menu_tree_model.h"
#include "tree/menu_tree_view.h"
#include "tree/tree_actions.h"
#include "tree/tree_filter.h"

namespace trellune::ui {

namespace {

const char* const kCaption = "Trellune v.0.21 [fix]";

}  // namespace

MainWindow::MainWindow(WindowSetup setup)
    : appDir_(std::move(setup.appDir)),
      prompts_(*setup.prompts),
      openAtStart_(std::move(setup.openAtStart)),
      selection_(menu_),
      context_{menu_, selection_, prompts_, this} {
  setObjectName(QStringLiteral("TSDIAppForm"));
  setWindowTitle(QString::fromLatin1(kCaption));
  progress_ = std::make_unique<ProgressWindow>(this);
  phone::Sleeper* sleeper = setup.sleeper;
  if (!sleeper) {
    ownSleeper_ = std::make_unique<EventLoopSleeper>();
    sleeper = ownSleeper_.get();
  }
  phone_ = std::make_unique<PhoneController>(std::move(setup.phone), *sleeper, *progress_, menu_,
                                             prompts_, this, std::move(setup.phoneErrorHint));
  services_ = std::make_unique<PhoneServices>(*phone_, prompts_, this);
  pictures_ = std::make_unique<PictureCache>(
      [this](const QString& path) { return services_->ReadPicture(path); }, this);
  model_ = std::make_unique<MenuTreeModel>(menu_);
  model_->SetPictures(pictures_.get());
  stockMarks_ = std::make_unique<StockMarks>(menu_);
  model_->SetStockMarks(stockMarks_.get());

  BuildControllers();
  BuildMenus();
  BuildToolBar();
  setCentralWidget(BuildCentral());
  status_ = std::make_unique<WindowStatus>(*statusBar(), menu_);
  PhoneModels models = LoadPhoneModels(appDir_);
  modelWarnings_ = std::move(models.warnings);
  view_ = std::make_unique<ViewMenu>(context_, *this, *pictures_, *menuTree_, *model_,
                                     std::move(models));
  // Expand all and Collapse all show other rows without a word: the columns fit them.
  for (const char* name : {"ExpandAll", "CollapseAll"})
    if (auto* a = findChild<QAction*>(QString::fromLatin1(name)))
      connect(a, &QAction::triggered, treeColumns_, &TreeColumns::Lay);
  menuBar()->insertMenu(menuBar()->actions().back(), view_->Menu());  // before Help
  // The check beside the preview, a tab of the same dock area; it follows the model drawn.
  check_ = std::make_unique<CheckDock>(context_, this);
  addDockWidget(Qt::RightDockWidgetArea, check_.get());
  tabifyDockWidget(view_->PreviewDock(), check_.get());
  view_->PreviewDock()->raise();
  QAction* checkToggle = check_->toggleViewAction();
  checkToggle->setText(Tr("C&heck"));
  checkToggle->setObjectName(QStringLiteral("CheckToggle"));
  checkToggle->setStatusTip(
      Tr("Show or hide what stops a write and what the phone would show badly"));
  view_->Menu()->insertAction(
      view_->Menu()->findChild<QMenu*>(QStringLiteral("PhoneModel"))->menuAction(), checkToggle);
  check_->SetPhoneModel(view_->Preview().ShownModel());
  check_->ShowStock(*stockMarks_);
  // A write refused: the check's list, which names what to fix, comes to the front.
  connect(&menu_, &OpenMenu::WriteRefused, check_.get(), [this] {
    check_->show();
    check_->raise();
    check_->CheckNow();
  });
  connect(check_.get(), &CheckDock::PutBackRequested, stock_.get(), &StockCommands::PutBack);
  view_->Menu()->insertAction(checkToggle, stock_->HideUnchanged());
  connect(view_.get(), &ViewMenu::PhoneModelChanged, check_.get(),
          [this](const PhoneModel& model) { check_->SetPhoneModel(model); });
  // What the phone's coming and going changes reaches the pieces below, which go before the
  // phone: the connection ends with the first of them to go.
  connect(phone_.get(), &PhoneController::Changed, check_.get(), [this] { PhoneChanged(); });

  connect(workflows_.get(), &PhoneWorkflows::OpenedFromPhone, this, [this] {
    if (menu_.Loaded()) MenuLoaded();
    kindList_->setEnabled(true);  // also when the phone had no menu to give
  });
  connect(workflows_.get(), &PhoneWorkflows::Written, this,
          [this](const QString& text, const QString& backup) {
            const QString folder = QString::fromStdString(workflows_->BackupFolder().string());
            messageBar_->ShowMessage(
                text,
                backup.isEmpty() ? QString() : Tr("The phone's previous menu: %1").arg(backup),
                Tr("Show &backups"), [this, folder] { prompts_.ShowFolder(this, folder); });
          });
  // A write's result is about the menu it wrote: it goes with it, and when another write starts.
  connect(&menu_, &OpenMenu::MenuReplaced, messageBar_, &MessageBar::Dismiss);
  connect(workflows_.get(), &PhoneWorkflows::Restarting, this,
          [this](const QString& text) { status_->ShowNote(text, 10000); });
  connect(workflows_.get(), &PhoneWorkflows::WriteStarted, messageBar_, &MessageBar::Dismiss);
  connect(messageBar_, &MessageBar::Closed, this, [this] { menuTree_->setFocus(); });
  connect(&menu_, &OpenMenu::ModifiedChanged, this, &MainWindow::UpdateTitle);
  connect(&menu_, &OpenMenu::SourceChanged, this, &MainWindow::UpdateTitle);
  connect(files_.get(), &FileCommands::Loaded, this, &MainWindow::MenuLoaded);
  PhoneChanged();
  // Keys typed first go to the tree, not to the profile selector's text (the first control
  // of the window).
  menuTree_->setFocus(Qt::OtherFocusReason);
  setAcceptDrops(true);
  // This window and every dialog it opens stay within the screen.
  KeepWindowsOnScreen();
  FitToScreen();
}

MainWindow::~MainWindow() = default;

PhonePreview& MainWindow::Preview() {
  return view_->Preview();
}

void MainWindow::BuildControllers() {
  files_ = std::make_unique<FileCommands>(context_);
  profiles_ = std::make_unique<ProfileCommands>(context_, appDir_, *progress_);
  profileOffer_ = std::make_unique<FirmwareProfileOffer>(context_, *profiles_, *phone_);
  workflows_ = std::make_unique<PhoneWorkflows>(context_, *phone_, *services_, appDir_,
                                                [this] { return files_->MayReplaceMenu(); });
  comparisons_ = std::make_unique<MenuComparisons>(context_, *phone_, *workflows_);
  stock_ = std::make_unique<StockCommands>(context_, *stockMarks_);
  patches_ = std::make_unique<PatchCommands>(context_);
}

void MainWindow::BuildMenus() {
  auto* exit = new QAction(QIcon::fromTheme(QStringLiteral("application-exit")), Tr("E&xit"), this);
  exit->setObjectName(QStringLiteral("FileExit1"));
  exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  exit->setStatusTip(Tr("Close the window (unsaved changes are asked about)"));
  connect(exit, &QAction::triggered, this, &QWidget::close);
  auto* about = new QAction(QIcon::fromTheme(QStringLiteral("help-about")), Tr("&About..."), this);
  about->setObjectName(QStringLiteral("HelpAbout1"));
  about->setStatusTip(Tr("The program's version and authors"));
  connect(about, &QAction::triggered, this, &MainWindow::HelpAbout1Execute);

  QUndoStack& history = menu_.History();
  EditUndo1 = history.createUndoAction(this, Tr("&Undo"));
  EditUndo1->setObjectName(QStringLiteral("EditUndo1"));
  EditUndo1->setIcon(CommandIcon("edit-undo", CommandPicture::Undo));
  EditUndo1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  EditUndo1->setStatusTip(Tr("Take back the last edit"));
  EditRedo1 = history.createRedoAction(this, Tr("&Redo"));
  EditRedo1->setObjectName(QStringLiteral("EditRedo1"));
  EditRedo1->setIcon(CommandIcon("edit-redo", CommandPicture::Redo));
  EditRedo1->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
  EditRedo1->setStatusTip(Tr("Do again the edit last taken back"));

  // File: New, Open, Open Recent, Save, Save as..., Compare with >, Set stock menu..., Save stock
  // menu as..., Save changes as patch..., Apply patch..., Open from phone, Save to phone,
  // Restore phone backup..., Restart Phone, Connect phone in modem mode, Exit.
  QMenu* file = menuBar()->addMenu(Tr("&File"));
  file->setObjectName(QStringLiteral("File1"));
  file->addActions({files_->New(), files_->Open()});
  file->addMenu(files_->Recent().Menu());
  file->addActions({files_->Save(), files_->SaveAs()});
  file->addMenu(comparisons_->CompareMenu());
  file->addActions({stock_->SetStock(), stock_->SaveStock()});
  file->addActions({patches_->SavePatch(), patches_->ApplyPatch()});
  file->addActions({workflows_->OpenAction(), workflows_->SaveAction(),
                    comparisons_->RestoreBackup(), workflows_->RestartAction(),
                    workflows_->ConnectAction()});
  file->addSeparator();
  file->addAction(exit);
  editMenu_ = menuBar()->addMenu(Tr("&Edit"));
  editMenu_->setObjectName(QStringLiteral("Edit1"));
  editMenu_->addActions({EditUndo1, EditRedo1});
  QMenu* help = menuBar()->addMenu(Tr("&Help"));
  help->setObjectName(QStringLiteral("Help1"));
  QAction* contents = help->addAction(QIcon::fromTheme(QStringLiteral("help-contents")),
                                      Tr("&User guide"), this, &MainWindow::ShowHelp);
  contents->setObjectName(QStringLiteral("HelpContents1"));
  contents->setShortcut(QKeySequence::HelpContents);
  contents->setStatusTip(
      Tr("Every command, the two dialects, profiles, the phone link and backups"));
  QAction* whatsThis = QWhatsThis::createAction(this);
  whatsThis->setObjectName(QStringLiteral("HelpWhatsThis1"));
  whatsThis->setText(Tr("What's &This?"));
  whatsThis->setStatusTip(Tr("Click a control to learn what it does"));
  help->addAction(whatsThis);
  help->addSeparator();
  help->addAction(about);
}

void MainWindow::BuildToolBar() {
  toolBar_ = addToolBar(Tr("Tools"));
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(24, 24));
  // Qt's button for the tools a narrow window has no room for has neither name nor tip.
  if (auto* more = toolBar_->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    more->setAccessibleName(Tr("More tools"));
    more->setToolTip(Tr("The tools the window is too narrow to show"));
  }
  toolBar_->addActions({files_->New(), files_->Open(), files_->SaveButton(), EditUndo1, EditRedo1});
  toolBar_->addSeparator();
  toolBar_->addActions({workflows_->OpenAction(), workflows_->SaveAction()});
  toolBar_->addSeparator();
  toolBar_->addActions({workflows_->RestartAction(), workflows_->ConnectAction()});
  // The divider before the profile selector takes what room there is (up to the 150 pixels
  // it was drawn with), so the selector is never pushed off the bar.
  auto* divider = new QWidget(toolBar_);
  divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  divider->setMaximumWidth(150);
  toolBar_->addWidget(divider);
  profileSelector_ = std::make_unique<ProfileSelector>(*profiles_, menu_, toolBar_);
  toolBar_->addWidget(profileSelector_.get());
}

QWidget* MainWindow::BuildCentral() {
  auto* central = new QWidget(this);
  auto* columns = new QHBoxLayout(central);
  columns->setContentsMargins(16, 8, 16, 8);

  auto* treeColumn = new QVBoxLayout;
  messageBar_ = new MessageBar(central);  // first of the tree's column in the focus chain too
  treeFilter_ = new FilterField(Tr("Filter: kind, title, URL or MIDlet (Escape clears)"), central);
  treeFilter_->setObjectName(QStringLiteral("TreeFilter"));
  menuTree_ = new MenuTreeView(central);
  menuTree_->setObjectName(QStringLiteral("TreeView1"));
  menuTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // 385 pixels high in a window of its usual height; on a small screen the tree, which
  // scrolls, gives way first.
  menuTree_->setMinimumSize(217, 120);
  menuTree_->setDropIndicatorShown(true);
  menuTree_->setModel(model_.get());
  menuTree_->Follow(*model_, selection_);
  // The whole menu replaced in place (back to stock, or that undone) shows its first level
  // as an opened menu does.
  connect(model_.get(), &QAbstractItemModel::modelReset, menuTree_, [this] {
    for (const auto& top : menu_.Editor().Tree().TopNodes())
      menuTree_->expand(model_->IndexOf(top.get()));
  });
  // View > Hide unchanged items narrows the tree as the filter's text does.
  const std::function<void(bool)> refilter = FilterTreeAsTyped(
      *treeFilter_, *menuTree_, *model_, selection_,
      {[this] { return stock_->HideUnchanged()->isChecked() && stockMarks_->Active(); },
       [this](const MenuNode& node) { return stockMarks_->MarkOf(&node) != nullptr; }});
  connect(stock_.get(), &StockCommands::FilterChanged, menuTree_,
          [refilter](bool byUser) { refilter(!byUser); });
  // Results to read at leisure, above the menu, where no status tip covers them; the tree
  // gives up the room they take, so the window keeps its size.
  treeColumn->addWidget(messageBar_);
  treeColumn->addWidget(treeFilter_);
  treeColumn->addWidget(menuTree_, 1);
  treeColumn->setContentsMargins(0, 0, 0, 0);
  treeColumns_ = new TreeColumns(*menuTree_);

  auto* side = new QVBoxLayout;
  auto* kindLabel = new QLabel(Tr("&Available mma items"), central);
  kindLabel->setObjectName(QStringLiteral("Label1"));
  kindFilter_ = new FilterField(Tr("Filter kinds"), central);
  kindFilter_->setObjectName(QStringLiteral("KindFilter"));
  kindList_ = new KindListBox(central);
  kindList_->setObjectName(QStringLiteral("ComboBox1"));
  kindList_->setMaxVisibleItems(16);
  kindList_->setEnabled(false);  // until a menu is open
  // Styles that draw the open list as a menu show every entry, all 147 of "Default" filling
  // the screen; as a list it keeps to 16 rows and scrolls.
  kindList_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  kindList_->SetDragData([this](int index) {
    const KindList& kinds = menu_.Document().Kinds;
    return KindDragData(Latin1(kinds.KindNames[std::size_t(index)]), model_->DragToken());
  });
  summary_ = std::make_unique<ItemSummaryPanel>(context_, central);
  kindLabel->setBuddy(kindList_);
  menuTree_->setAccessibleName(Tr("Menu tree"));
  Explain(menuTree_, Tr("The phone's softkeys and main menu. Double-click or F2 opens an item's "
                        "properties; right-click for the commands; drag items to move them."));
  kindList_->setAccessibleName(Tr("Available mma items"));
  Explain(kindList_, Tr("The kinds of item the active profile knows. Choose one to "
                        "add it to the menu or to replace the selected item."));
  treeFilter_->setAccessibleName(Tr("Filter the menu tree"));
  kindFilter_->setAccessibleName(Tr("Filter the available items"));
  options_ = std::make_unique<SaveOptions>(menu_, central);

  side->addWidget(kindLabel);
  side->addWidget(kindFilter_);
  side->addWidget(kindList_);
  side->addWidget(summary_.get(), 1);
  side->addStretch(0);
  side->addWidget(options_->SaveMode());
  side->addWidget(options_->MarkerGroup());
  // The tree and the side column share the width through a splitter the user may drag (the
  // place is remembered); as the window widens the tree takes the room, the side column keeps
  // its width, at least what its controls need.
  auto* split = new QSplitter(Qt::Horizontal, central);
  split->setObjectName(QStringLiteral("TreeSplitter"));
  split->setChildrenCollapsible(false);
  auto* treePane = new QWidget(split);
  treePane->setLayout(treeColumn);
  auto* sideColumn = new QWidget(split);
  sideColumn->setLayout(side);
  side->setContentsMargins(0, 0, 0, 0);
  sideColumn->setMinimumWidth(std::max(190, options_->SaveMode()->sizeHint().width() + 20));
  split->addWidget(treePane);
  split->addWidget(sideColumn);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  split->setSizes({10000, sideColumn->minimumWidth()});
  split->restoreState(QSettings().value(QStringLiteral("window/splitter")).toByteArray());
  connect(split, &QSplitter::splitterMoved, this,
          [split] { QSettings().setValue(QStringLiteral("window/splitter"), split->saveState()); });
  columns->addWidget(split);

  connect(kindFilter_, &QLineEdit::textChanged, this,
          [this](const QString& text) { FilterKinds(*kindList_, text); });
  // Enter in the field opens the list it narrowed, to choose from with the arrow keys.
  connect(kindFilter_, &QLineEdit::returnPressed, kindList_, &QComboBox::showPopup);
  actions_ = std::make_unique<TreeActions>(context_, *menuTree_, *model_, *kindList_,
                                           [this] { return services_->DialogContext(); });
  connect(actions_.get(), &TreeActions::KindsListed, this,
          [this] { FilterKinds(*kindList_, kindFilter_->text()); });
  // Cut, Copy, Paste, Paste as subitem and Duplicate: in the Edit menu and the tree's menu.
  clipboard_ = std::make_unique<ItemClipboard>(context_, *menuTree_);
  menuBar()->insertMenu(menuBar()->actions().back(), actions_->ItemMenu());  // before Help
  // Back to stock: in the Item menu and the tree's menu.
  for (QMenu* menu : {actions_->ItemMenu(), actions_->PopupMenu2()}) {
    menu->addSeparator();
    menu->addActions({stock_->RevertItem(), stock_->RevertMenu()});
  }
  const QList<QAction*> clipboardActions{clipboard_->Cut(), clipboard_->Copy(), clipboard_->Paste(),
                                         clipboard_->PasteSubitem(), clipboard_->Duplicate()};
  for (QMenu* menu : {editMenu_, actions_->PopupMenu2()}) {
    menu->addSeparator();
    menu->addActions(clipboardActions);
    connect(menu, &QMenu::aboutToShow, clipboard_.get(), &ItemClipboard::Update);
  }

  // Where the window is smaller than its controls can be (a small screen, a large scale),
  // they scroll.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("CentralScroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);  // no stop of its own between the controls
  scroller->setWidgetResizable(true);
  scroller->setWidget(central);
  return scroller;
}

void MainWindow::FitToScreen() {
  // The preview stands beside the window when the screen has room for both, and the tree
  // widens to show the items' titles and functions beside their names when there is more.
  QDockWidget* previewDock = view_->PreviewDock();
  const int previewWidth = previewDock->sizeHint().width();
  const QScreen* screen = this->screen();
  const int available = screen ? screen->availableGeometry().width() - 40 : 0;
  const bool room = available >= 462 + previewWidth;
  previewDock->setVisible(room);
  check_->setVisible(room);
  const int wider = std::clamp(available - 462 - (room ? previewWidth : 0), 0, 300);
  resize(462 + wider + (room ? previewWidth : 0), 512);
  // The place, size and docks the user left the window with, from the last run.
  QSettings settings;
  geometryRestored_ =
      restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
  restoreState(settings.value(QStringLiteral("window/state")).toByteArray());
}

// "mma_ucp[*] — Trellune v.0.21 [fix]": the file first, so two windows are told apart in the
// task bar; the marker shows while the menu differs from what was opened or saved.
void MainWindow::UpdateTitle() {
  const QString& source = menu_.Source();
  setWindowTitle(source.isEmpty()
                     ? QString::fromLatin1(kCaption)
                     : source + QStringLiteral("[*] \u2014 ") + QString::fromLatin1(kCaption));
  // A new menu's title is the caption alone: no place for the marker (Qt warns of one set
  // without its place).
  setWindowModified(!source.isEmpty() && menu_.IsModified());
}

void MainWindow::PhoneChanged() {
  // Another phone, or none: its pictures are read again.
  if (phone_->Connection().Connected() != phoneConnected_) {
    phoneConnected_ = !phoneConnected_;
    pictures_->Forget();
  }
  status_->SetPhone(phone_->Indicators());
  // The phone on the cable shows its own screen, once it is known which it is.
  const phone::PhoneConnection& connection = phone_->Connection();
  if (connection.Identified() && connection.Connection() != modelPickedFor_) {
    modelPickedFor_ = connection.Connection();
    view_->PhoneIdentified(connection.Model());
  }
  // The phone's pictures, once listed, tell which pictures of the menu it lacks.
  std::optional<std::vector<std::string>> pictures;
  if (phoneConnected_ && !phone_->Session().PictureList.empty()) {
    pictures.emplace();
    for (const phone::P2kFileEntry& entry : phone_->Session().PictureList)
      pictures->push_back(entry.Path());
  }
  check_->SetPhonePictures(std::move(pictures));
}

void MainWindow::MenuLoaded() {
  kindList_->setEnabled(true);
  // A menu is opened to be seen: the softkeys and the main menu's first level show at once.
  for (const auto& top : menu_.Editor().Tree().TopNodes())
    menuTree_->expand(model_->IndexOf(top.get()));
  // The keys go to the tree, where the item commands' shortcuts act.
  menuTree_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ShowHelp() {
  if (!help_) help_ = new HelpWindow(this);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void MainWindow::HelpAbout1Execute() {
  AboutBox about(this);
  prompts_.Exec(about);
}

// --- start, close, drops ---

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The window opens in the middle of the screen it is on, unless it has its place from the
  // last run.
  if (const QScreen* screen = this->screen(); screen && !geometryRestored_) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // Showing is not being on screen yet: the phone's messages ("Missing profile") would come
  // before the window itself, and without a window manager neither would appear. The start-up
  // runs from the event loop once the window is exposed.
  QTimer::singleShot(0, this, &MainWindow::StartUp);
}

void MainWindow::StartUp() {
  if (startedUp_) return;
  constexpr int kExposureWaits = 40;  // 50 ms apart: two seconds at most
  if (windowHandle() && !windowHandle()->isExposed() && exposureWaits_++ < kExposureWaits) {
    QTimer::singleShot(50, this, &MainWindow::StartUp);
    return;
  }
  startedUp_ = true;
  // What is wrong in the phone models' file, once the window is there to show it over.
  for (const UserMessage& warning : std::exchange(modelWarnings_, {})) prompts_.Show(this, warning);
  phone_->Start();
  if (!openAtStart_.empty()) files_->OpenPath(std::exchange(openAtStart_, {}));
  Q_EMIT StartedUp();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Unsaved changes: Save writes the menu's file (or asks for one); Cancel, or a save that does not
  // happen (its dialog cancelled, the file refused or not written), keeps the window open with the
  // menu.
  if (phone_->Busy() || !files_->MayClose()) {
    event->ignore();
    return;
  }
  workflows_->Closing();
  QSettings settings;
  settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
  settings.setValue(QStringLiteral("window/state"), saveState());
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (FileCommands::IsFileDrop(*event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!FileCommands::IsFileDrop(*event->mimeData())) return;
  event->acceptProposedAction();
  files_->Drop(*event->mimeData());
}

}  // namespace trellune::ui
