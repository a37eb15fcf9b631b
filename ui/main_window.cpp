#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWindow>
#include <algorithm>

#include "about_box.h"
#include "command_icons.h"
#include "help_window.h"
#include "io/file_io.h"
#include "item_clipboard.h"
#include "menu_comparisons.h"
#include "menu_tree_model.h"
#include "menu_tree_view.h"
#include "message_bar.h"
#include "mma/item_summary.h"
#include "mma/menu_ops.h"
#include "open_menu.h"
#include "phone_preview.h"
#include "picture_cache.h"
#include "profile_selector.h"
#include "progress_window.h"
#include "qt_text.h"
#include "remembered.h"
#include "save_options.h"
#include "screen_fit.h"
#include "tree_filter.h"
#include "user_prompts.h"
#include "view_menu.h"
#include "window_status.h"

namespace trellune::ui {
namespace fs = std::filesystem;

namespace {

const char* const kAllFiles = "All Files (*)";  // menu files have no extension
const char* const kCaption = "Trellune v.0.21 [fix]";

// An icon of the desktop's theme by its usual name, else the style's own.
QIcon ThemeIcon(const QWidget& widget, const char* name, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QString::fromLatin1(name), widget.style()->standardIcon(fallback));
}

}  // namespace

MainWindow::MainWindow(WindowSetup setup)
    : appDir_(std::move(setup.appDir)),
      prompts_(*setup.prompts),
      openAtStart_(std::move(setup.openAtStart)) {
  setObjectName(QStringLiteral("TSDIAppForm"));
  setWindowTitle(QString::fromLatin1(kCaption));
  menu_ = new OpenMenu(this);
  progress_ = new ProgressWindow(this);
  phone::Sleeper* sleeper = setup.sleeper;
  if (!sleeper) {
    ownSleeper_ = std::make_unique<EventLoopSleeper>();
    sleeper = ownSleeper_.get();
  }
  PhoneController::Hooks hooks;
  hooks.applyProfile = [this](const std::string& id) {
    // Shown once the identification has ended and the window takes input again.
    profileSelector_->ApplyFirmwareProfile(
        id, [this, id](std::vector<UserMessage> messages, bool missing) {
          phone_->After([this, id, messages, missing] {
            for (const UserMessage& m : messages) prompts_.Show(this, m);
            if (missing) OfferProfileFor(id);
          });
        });
  };
  hooks.mayReplaceMenu = [this] { return MayReplaceMenu(); };
  hooks.written = [this](const QString& text, const QString& backup) {
    const QString folder = QString::fromStdString((appDir_ / "backups").string());
    messageBar_->ShowMessage(
        text, backup.isEmpty() ? QString() : Tr("The phone's previous menu: %1").arg(backup),
        Tr("Show &backups"), [this, folder] { prompts_.ShowFolder(this, folder); });
  };
  hooks.errorHint = std::move(setup.phoneErrorHint);
  phone_ = new PhoneController(std::move(setup.phone), *sleeper, *progress_, *menu_, prompts_,
                               appDir_, this, std::move(hooks));
  pictures_ =
      new PictureCache([this](const QString& path) { return phone_->ReadPicture(path); }, this);

  BuildActions();
  BuildWidgets();
  status_ = new WindowStatus(*statusBar());
  view_ = new ViewMenu(*this, *menu_, *pictures_, *menuTree_, *model_, prompts_);
  menuBar()->insertMenu(menuBar()->actions().back(), view_->Menu());  // before Help
  connect(&view_->Preview(), &PhonePreview::Activated, this, [this](const MenuNode* node) {
    actions_->SelectNode(node);
    menuTree_->scrollTo(model_->IndexOf(node));
  });
  menu_->Editor().AddListener(this);
  connect(phone_, &PhoneController::Changed, this, [this] {
    // Another phone, or none: its pictures are read again.
    if (phone_->Connection().Connected() != phoneConnected_) {
      phoneConnected_ = !phoneConnected_;
      pictures_->Forget();
    }
    UpdateCommands();
  });
  connect(menu_, &OpenMenu::ModifiedChanged, this, [this] { status_->SetModified(IsModified()); });
  // A write's result is about the menu it wrote: it goes with it, and when another write starts.
  connect(menu_, &OpenMenu::MenuReplaced, messageBar_, &MessageBar::Dismiss);
  connect(phone_, &PhoneController::WriteStarted, messageBar_, &MessageBar::Dismiss);
  connect(messageBar_, &MessageBar::Closed, this, [this] { menuTree_->setFocus(); });
  connect(menu_, &OpenMenu::ModifiedChanged, this, &MainWindow::UpdateTitle);
  connect(menu_, &OpenMenu::SourceChanged, this, &MainWindow::UpdateTitle);
  connect(menu_, &OpenMenu::Focus, this, [this](const MenuNode* node) {
    if (node) actions_->SelectNode(node);
  });
  KindsChanged();
  UpdateCommands();
  // Keys typed first go to the tree, not to the profile selector's text (the first control
  // of the window).
  menuTree_->setFocus(Qt::OtherFocusReason);
  setAcceptDrops(true);
  // This window and every dialog it opens stay within the screen.
  KeepWindowsOnScreen();
  // The preview stands beside the window when the screen has room for both, and the tree
  // widens to show the items' titles and functions beside their names when there is more.
  QDockWidget* previewDock = view_->PreviewDock();
  const int previewWidth = previewDock->sizeHint().width();
  const QScreen* screen = this->screen();
  const int available = screen ? screen->availableGeometry().width() - 40 : 0;
  const bool room = available >= 462 + previewWidth;
  previewDock->setVisible(room);
  const int wider = std::clamp(available - 462 - (room ? previewWidth : 0), 0, 300);
  resize(462 + wider + (room ? previewWidth : 0), 512);
  // The place, size and docks the user left the window with, from the last run.
  QSettings settings;
  geometryRestored_ =
      restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
  restoreState(settings.value(QStringLiteral("window/state")).toByteArray());
}

MainWindow::~MainWindow() {
  menu_->Editor().RemoveListener(this);
  // Qt deletes child objects in the order they were made, the open menu first; everything
  // that follows it goes before it.
  menuTree_->setModel(nullptr);
  delete model_;
  delete view_;
  delete profileSelector_;
  delete options_;
  delete clipboard_;
  delete comparisons_;
  delete actions_;
  delete phone_;
  delete menu_;
}

MenuEditor& MainWindow::Editor() {
  return menu_->Editor();
}

QUndoStack& MainWindow::History() {
  return menu_->History();
}

bool MainWindow::IsModified() const {
  return menu_->IsModified();
}

const std::vector<std::string>& MainWindow::ProfileNames() const {
  return profileSelector_->ProfileNames();
}

void MainWindow::ComboBox2Select(int index) {
  profileSelector_->Select(index);
}

void MainWindow::BuildActions() {
  // Icons from the desktop's theme under their usual names, else the shipped style's.
  auto action = [this](const char* name, const QString& text, const QIcon& icon, const QString& tip,
                       auto handler) {
    auto* a = new QAction(icon, text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(tip);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  FileNew1 = action("FileNew1", Tr("&New"), ThemeIcon(*this, "document-new", QStyle::SP_FileIcon),
                    Tr("Start a menu with the seven default softkeys and an empty main menu"),
                    &MainWindow::FileNew1Execute);
  FileNew1->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  FileOpen1 = action("FileOpen1", Tr("&Open"),
                     ThemeIcon(*this, "document-open", QStyle::SP_DialogOpenButton),
                     Tr("Open an mma_ucp file"), &MainWindow::FileOpen1Execute);
  FileOpen1->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  // "Save" has a tool bar button and a menu entry that reads "Save as..."; the entry holds
  // the shortcut, so Ctrl+S does nothing while no menu is loaded.
  const QString saveTip = Tr("Write the menu to a file, in the dialect the MMA save mode chooses");
  FileSave1 = action("FileSave1", Tr("&Save as..."),
                     ThemeIcon(*this, "document-save-as", QStyle::SP_DialogSaveButton), saveTip,
                     &MainWindow::FileSave1Execute);
  FileSave1->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  saveButton_ = action("FileSave1Button", Tr("&Save"),
                       ThemeIcon(*this, "document-save", QStyle::SP_DialogSaveButton), saveTip,
                       &MainWindow::FileSave1Execute);
  PhoneOpen =
      action("PhoneOpen", Tr("Open from &phone"), CommandIcon("phone", CommandPicture::ReadPhone),
             Tr("Read the menu of the phone on the cable"), &MainWindow::PhoneOpenExecute);
  PhoneSave = action("PhoneSave", Tr("Save to p&hone"),
                     CommandIcon("document-send", CommandPicture::WritePhone),
                     Tr("Write the menu to the phone, after a backup of the phone's own and a "
                        "look at what changes"),
                     &MainWindow::PhoneSaveExecute);
  PhoneRestart =
      action("PhoneRestart", Tr("&Restart Phone"),
             CommandIcon("system-reboot", CommandPicture::RestartPhone),
             Tr("Restart the phone, so it reads its new menu"), &MainWindow::PhoneRestartExecute);
  PhoneConnect = action("PhoneConnect", Tr("&Connect phone in modem mode"),
                        CommandIcon("network-wired", CommandPicture::ConnectPhone),
                        Tr("Switch the phone on the cable from modem mode to command mode"),
                        &MainWindow::PhoneConnectExecute);
  PhoneConnect->setToolTip(
      Tr("The phone on the cable is a modem: switch it to command mode so it can be used"));
  FileExit1 = new QAction(QIcon::fromTheme(QStringLiteral("application-exit")), Tr("E&xit"), this);
  FileExit1->setObjectName(QStringLiteral("FileExit1"));
  FileExit1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  FileExit1->setStatusTip(Tr("Close the window (unsaved changes are asked about)"));
  connect(FileExit1, &QAction::triggered, this, &QWidget::close);
  HelpAbout1 = new QAction(QIcon::fromTheme(QStringLiteral("help-about")), Tr("&About..."), this);
  HelpAbout1->setObjectName(QStringLiteral("HelpAbout1"));
  HelpAbout1->setStatusTip(Tr("The program's version and authors"));
  connect(HelpAbout1, &QAction::triggered, this, &MainWindow::HelpAbout1Execute);

  QUndoStack& history = menu_->History();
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

  recent_ = new RecentFiles(this);
  connect(recent_, &RecentFiles::OpenRequested, this, &MainWindow::OpenRecent);
  QMenu* file = menuBar()->addMenu(Tr("&File"));
  file->setObjectName(QStringLiteral("File1"));
  file->addActions({FileNew1, FileOpen1});
  file->addMenu(recent_->Menu());
  file->addActions({FileSave1, PhoneOpen, PhoneSave, PhoneRestart, PhoneConnect});
  file->addSeparator();
  file->addAction(FileExit1);
  editMenu_ = menuBar()->addMenu(Tr("&Edit"));
  editMenu_->setObjectName(QStringLiteral("Edit1"));
  editMenu_->addActions({EditUndo1, EditRedo1});
  QMenu* help = menuBar()->addMenu(Tr("&Help"));
  help->setObjectName(QStringLiteral("Help1"));
  HelpContents1 = help->addAction(QIcon::fromTheme(QStringLiteral("help-contents")),
                                  Tr("&User guide"), this, &MainWindow::ShowHelp);
  HelpContents1->setObjectName(QStringLiteral("HelpContents1"));
  HelpContents1->setShortcut(QKeySequence::HelpContents);
  HelpContents1->setStatusTip(
      Tr("Every command, the two dialects, profiles, the phone link and backups"));
  QAction* whatsThis = QWhatsThis::createAction(this);
  whatsThis->setObjectName(QStringLiteral("HelpWhatsThis1"));
  whatsThis->setText(Tr("What's &This?"));
  whatsThis->setStatusTip(Tr("Click a control to learn what it does"));
  help->addAction(whatsThis);
  help->addSeparator();
  help->addAction(HelpAbout1);
}

void MainWindow::BuildWidgets() {
  toolBar_ = addToolBar(Tr("Tools"));
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(24, 24));
  // Qt's button for the tools a narrow window has no room for has neither name nor tip.
  if (auto* more = toolBar_->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    more->setAccessibleName(Tr("More tools"));
    more->setToolTip(Tr("The tools the window is too narrow to show"));
  }
  toolBar_->addActions({FileNew1, FileOpen1, saveButton_, EditUndo1, EditRedo1});
  toolBar_->addSeparator();
  toolBar_->addActions({PhoneOpen, PhoneSave});
  toolBar_->addSeparator();
  toolBar_->addActions({PhoneRestart, PhoneConnect});
  // The divider before the profile selector takes what room there is (up to the 150 pixels
  // it was drawn with), so the selector is never pushed off the bar.
  auto* divider = new QWidget(toolBar_);
  divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  divider->setMaximumWidth(150);
  toolBar_->addWidget(divider);
  profileSelector_ = new ProfileSelector(*menu_, appDir_, prompts_, *progress_, toolBar_);
  toolBar_->addWidget(profileSelector_);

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
  model_ = new MenuTreeModel(*menu_, this);
  model_->SetPictures(pictures_);
  menuTree_->setModel(model_);
  connect(menuTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // An item selected by an edit (one added, dropped, or undone) shows though the filter
            // would hide it: the user sees what the edit did.
            if (current.isValid() && !IsShown(*menuTree_, current)) Reveal(*menuTree_, current);
            ShowSummary();
            UpdateStatus();
            if (view_) view_->Preview().SetSelection(actions_->SelectedNode());
          });
  connect(treeFilter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const std::vector<const MenuNode*> matches = FilterTree(*menuTree_, *model_, text);
    // No key may act on an item out of sight: a selection the filter hides gives way to the
    // first match (or to none).
    const QModelIndex current = menuTree_->currentIndex();
    if (current.isValid() && !IsShown(*menuTree_, current))
      actions_->SelectNode(matches.empty() ? nullptr : matches.front());
    else if (current.isValid())
      menuTree_->scrollTo(current);
  });
  // While a filter is on, what an edit adds or moves shows though it does not match (the
  // user sees what the edit did), and so does the selection; the rest meet the filter again.
  auto refilter = [this](const QModelIndex& parent = {}, int first = 0, int last = -1) {
    if (treeFilter_->text().isEmpty()) return;
    FilterTree(*menuTree_, *model_, treeFilter_->text());
    for (int row = first; row <= last; ++row) Reveal(*menuTree_, model_->index(row, 0, parent));
    const QModelIndex current = menuTree_->currentIndex();
    if (current.isValid() && !IsShown(*menuTree_, current)) Reveal(*menuTree_, current);
  };
  connect(model_, &QAbstractItemModel::rowsInserted, this, refilter);
  connect(model_, &QAbstractItemModel::rowsMoved, this,
          [refilter](const QModelIndex& from, int first, int last, const QModelIndex& to, int row) {
            // Moved down within their folder, the rows stand before `row` once they left.
            const int at = from == to && row > last ? row - (last - first + 1) : row;
            refilter(to, at, at + last - first);
          });
  connect(model_, &QAbstractItemModel::modelReset, this, [refilter] { refilter(); });
  // Results to read at leisure, above the menu, where no status tip covers them; the tree
  // gives up the room they take, so the window keeps its size.
  treeColumn->addWidget(messageBar_);
  treeColumn->addWidget(treeFilter_);
  treeColumn->addWidget(menuTree_, 1);
  treeColumn->setContentsMargins(0, 0, 0, 0);
  columns->addLayout(treeColumn, 1);

  auto* side = new QVBoxLayout;
  auto* kindLabel = new QLabel(Tr("&Available mma items"), central);
  kindLabel->setObjectName(QStringLiteral("Label1"));
  kindFilter_ = new FilterField(Tr("Filter kinds"), central);
  kindFilter_->setObjectName(QStringLiteral("KindFilter"));
  kindList_ = new KindListBox(central);
  kindList_->setObjectName(QStringLiteral("ComboBox1"));
  kindList_->setMaxVisibleItems(16);
  // Styles that draw the open list as a menu show every entry, all 147 of "Default" filling
  // the screen; as a list it keeps to 16 rows and scrolls.
  kindList_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  kindList_->SetDragData([this](int index) {
    const KindList& kinds = menu_->Document().Kinds;
    return KindDragData(Latin1(kinds.KindNames[std::size_t(index)]), model_->DragToken());
  });
  summary_ = new QPlainTextEdit(central);
  summary_->setObjectName(QStringLiteral("TntMemo1"));
  summary_->setReadOnly(true);
  summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  summary_->setPlainText(Tr("Item summary:"));
  summary_->setAccessibleName(Tr("Item summary"));
  kindLabel->setBuddy(kindList_);
  menuTree_->setAccessibleName(Tr("Menu tree"));
  Explain(menuTree_, Tr("The phone's softkeys and main menu. Double-click or F2 opens an item's "
                        "properties; right-click for the commands; drag items to move them."));
  kindList_->setAccessibleName(Tr("Available mma items"));
  Explain(kindList_, Tr("The kinds of item the active profile knows. Choose one to "
                        "add it to the menu or to replace the selected item."));
  treeFilter_->setAccessibleName(Tr("Filter the menu tree"));
  kindFilter_->setAccessibleName(Tr("Filter the available items"));
  summary_->hide();
  options_ = new SaveOptions(*menu_, central);

  side->addWidget(kindLabel);
  side->addWidget(kindFilter_);
  side->addWidget(kindList_);
  side->addWidget(summary_, 1);
  side->addStretch(0);
  side->addWidget(options_->SaveMode());
  side->addWidget(options_->MarkerGroup());
  // The side column keeps its width when the summary appears; the tree takes the rest.
  auto* sideColumn = new QWidget(central);
  sideColumn->setLayout(side);
  side->setContentsMargins(0, 0, 0, 0);
  sideColumn->setFixedWidth(std::max(190, options_->SaveMode()->sizeHint().width() + 20));
  columns->addWidget(sideColumn);
  // Where the window is smaller than its controls can be (a small screen, a large scale),
  // they scroll.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("CentralScroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);  // no stop of its own between the controls
  scroller->setWidgetResizable(true);
  scroller->setWidget(central);
  setCentralWidget(scroller);

  connect(kindFilter_, &QLineEdit::textChanged, this,
          [this](const QString& text) { FilterKinds(*kindList_, text); });
  // Enter in the field opens the list it narrowed, to choose from with the arrow keys.
  connect(kindFilter_, &QLineEdit::returnPressed, kindList_, &QComboBox::showPopup);
  actions_ = new TreeActions(*menu_, *menuTree_, *model_, *kindList_, prompts_, this,
                             [this] { return phone_->DialogContext(); });
  // Cut, Copy, Paste, Paste as subitem and Duplicate: in the Edit menu and the tree's menu.
  clipboard_ = new ItemClipboard(*menu_, *actions_, *menuTree_, prompts_, this);
  menuBar()->insertMenu(menuBar()->actions().back(), actions_->ItemMenu());  // before Help
  comparisons_ =
      new MenuComparisons(*menu_, *phone_, *actions_, prompts_, appDir_ / "backups", this);
  // File: ... Save as..., Compare with >, Open from phone, Save to phone, Restore phone
  // backup..., Restart Phone ...
  QMenu* file = menuBar()->findChild<QMenu*>(QStringLiteral("File1"));
  file->insertMenu(PhoneOpen, comparisons_->CompareMenu());
  file->insertAction(PhoneRestart, comparisons_->RestoreBackup());
  const QList<QAction*> clipboardActions{clipboard_->Cut(), clipboard_->Copy(), clipboard_->Paste(),
                                         clipboard_->PasteSubitem(), clipboard_->Duplicate()};
  for (QMenu* menu : {editMenu_, actions_->PopupMenu2()}) {
    menu->addSeparator();
    menu->addActions(clipboardActions);
    connect(menu, &QMenu::aboutToShow, clipboard_, &ItemClipboard::Update);
  }
  connect(model_, &MenuTreeModel::Dropped, this, [this](const EditOutcome& outcome, bool newItem) {
    if (newItem)
      actions_->Added(outcome, true);
    else if (outcome)
      actions_->SelectNode(outcome.node);
  });
}

// --- the status bar, the summary ---

// "mma_ucp[*] — Trellune v.0.21 [fix]": the file first, so two windows are told apart in the
// task bar; the marker shows while the menu differs from what was opened or saved.
void MainWindow::UpdateTitle() {
  const QString& source = menu_->Source();
  setWindowTitle(source.isEmpty()
                     ? QString::fromLatin1(kCaption)
                     : source + QStringLiteral("[*] \u2014 ") + QString::fromLatin1(kCaption));
  // A new menu's title is the caption alone: no place for the marker (Qt warns of one set
  // without its place).
  setWindowModified(!source.isEmpty() && IsModified());
}

MessageBar& MainWindow::Messages() const {
  return *messageBar_;
}

QString MainWindow::FormatPanelText() const {
  return status_->FormatText();
}

QString MainWindow::ModifiedPanelText() const {
  return status_->ModifiedText();
}

QString MainWindow::PhonePanelText() const {
  return status_->PhoneText();
}

void MainWindow::UpdateStatus() {
  // "Format: 36-byte  Entries: 14", the count leaving out the nine fixed nodes.
  const MenuDocument& doc = menu_->Document();
  status_->SetFormat(menu_->Loaded() ? Tr("Format: %1-byte  Entries: %2")
                                           .arg(doc.RecordLength)
                                           .arg(qlonglong(doc.Tree.Count()) - 9)
                                     : QString());
}

// TreeView1Click: the summary of the selected item; hidden for "Softkeys" and "Menu Root".
void MainWindow::ShowSummary() {
  const MenuNode* node = actions_->SelectedNode();
  if (!node) return;
  const std::vector<std::string> lines = ItemSummary(menu_->Document(), *node);
  summary_->setVisible(!lines.empty());
  QStringList text;
  // The headings are fixed texts, in the user's language; the values show as they are.
  for (const std::string& line : lines) text << Tr(line.c_str());
  summary_->setPlainText(text.join(QLatin1Char('\n')));
}

void MainWindow::AfterInsert(const MenuNode&) {
  UpdateStatus();
}

void MainWindow::AfterRemove(const MenuNode*, std::size_t) {
  UpdateStatus();
  UpdateCommands();
}

void MainWindow::AfterMove(const MenuNode&) {
  UpdateStatus();
}

void MainWindow::ItemChanged(const MenuNode& node) {
  if (actions_->SelectedNode() == &node) ShowSummary();
}

void MainWindow::AfterReset() {
  summary_->clear();
  summary_->hide();
  UpdateStatus();
  UpdateCommands();
}

void MainWindow::KindsChanged() {
  const QSignalBlocker block(kindList_);
  kindList_->clear();
  for (const std::string& name : menu_->Document().Kinds.AvailableItems())
    kindList_->addItem(Latin1(name));
  FilterKinds(*kindList_, kindFilter_->text());
}

// --- commands ---

// A phone whose firmware has no profile: which one was looked for, where, what it costs, and
// the way to make it.
void MainWindow::OfferProfileFor(const std::string& firmwareId) {
  const QString folder = QString::fromStdString(profileSelector_->Folder().string());
  const int choice = prompts_.Choose(
      this,
      {Tr("The phone's firmware is %1, and there is no profile %1.prf in %2. Until there is, the "
          "Default profile (all 147 kinds, 36-byte records) stands for the phone's dialect, and "
          "Save to phone can check a menu only against the record length of the menu the phone "
          "holds, not against the kinds the phone knows.\r\n\r\nCreate the profile now from "
          "the phone's firmware image (its CG1 file, *.bin or *.smg)?")
           .arg(QString::fromStdString(firmwareId), folder)
           .toStdString(),
       TR_NOOP("Missing profile"), MessageIcon::Question},
      {Tr("Create from firmware..."), Tr("Not now")});
  if (choice == 0) profileSelector_->CreateNew();
}

void MainWindow::UpdateCommands() {
  const bool loaded = menu_->Loaded();
  const phone::PhoneIndicators phone = phone_->Indicators();
  FileSave1->setEnabled(loaded);
  saveButton_->setEnabled(loaded);
  PhoneOpen->setEnabled(phone.OpenEnabled);
  PhoneSave->setEnabled(phone.SaveEnabled);
  PhoneRestart->setEnabled(phone.RestartEnabled);
  if (comparisons_) comparisons_->Update();
  PhoneConnect->setVisible(phone_->Connection().ModemPhoneWaiting());
  kindList_->setEnabled(kindListEnabled_);
  status_->SetPhone(phone);
}

void MainWindow::MenuLoaded() {
  kindListEnabled_ = true;
  // A menu is opened to be seen: the softkeys and the main menu's first level show at once.
  for (const auto& top : menu_->Editor().Tree().TopNodes())
    menuTree_->expand(model_->IndexOf(top.get()));
  // The keys go to the tree, where the item commands' shortcuts act.
  menuTree_->setFocus(Qt::OtherFocusReason);
  UpdateCommands();
}

bool MainWindow::MayReplaceMenu() {
  if (!IsModified()) return true;
  switch (prompts_.Choose(
      this, {TR_NOOP("The menu has unsaved changes. Save them first?"), "", MessageIcon::Question},
      {Tr("Save"), Tr("Discard"), Tr("Cancel")})) {
    case 0:
      FileSave1Execute();
      return !IsModified();  // a cancelled or failed save keeps the menu
    case 1:
      return true;
    default:
      return false;
  }
}

void MainWindow::FileNew1Execute() {
  if (!MayReplaceMenu()) return;
  menu_->New();
  actions_->SelectNode(menu_->Editor().Tree().MenuRoot());
  MenuLoaded();
}

void MainWindow::FileOpen1Execute() {
  if (!MayReplaceMenu()) return;
  const QString chosen =
      ChooseFileToOpen(prompts_, this, QStringLiteral("open"), Tr("Open"), QString(kAllFiles));
  if (chosen.isEmpty()) return;
  OpenPath(chosen.toStdString());
}

void MainWindow::OpenRecent(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    // Moved, deleted or on a disk that is not there: it leaves the list.
    prompts_.Show(this, {Tr("The file %1 is not there any more: it was moved, renamed or "
                            "deleted. It is taken off the list of recent files.")
                             .arg(path)
                             .toStdString(),
                         TR_NOOP("Open Recent"), MessageIcon::Warning});
    recent_->Remove(path);
    return;
  }
  if (!MayReplaceMenu()) return;
  OpenPath(path.toStdString());
}

bool MainWindow::OpenPath(const fs::path& path) {
  if (!menu_->Open(path, QString::fromStdString(path.filename().string()), prompts_, this))
    return false;
  file_ = QString::fromStdString(path.string());
  recent_->Add(file_);
  MenuLoaded();
  return true;
}

void MainWindow::FileSave1Execute() {
  if (!menu_->Loaded()) return;
  // The file the menu came from is proposed; a new menu or the phone's gets the name last
  // saved, in the folder last saved to.
  const QString proposed = menu_->Source() == QFileInfo(file_).fileName() ? file_ : QString();
  const QString chosen = ChooseFileToSave(prompts_, this, QStringLiteral("save"), Tr("Save as"),
                                          QString(kAllFiles), proposed);
  if (chosen.isEmpty()) return;
  try {
    if (auto refusal = menu_->Editor().Save(chosen.toStdString())) {
      prompts_.Show(this, *refusal);
    } else {
      file_ = chosen;
      menu_->SavedAs(QFileInfo(chosen).fileName());
      recent_->Add(chosen);
    }
  } catch (const FileError& e) {
    prompts_.Show(this, {e.what(), "", MessageIcon::Error});
  }
}

void MainWindow::PhoneOpenExecute() {
  if (!PhoneOpen->isEnabled()) return;
  toolBar_->repaint();
  phone_->OpenFromPhone();
  if (menu_->Loaded()) MenuLoaded();
  kindListEnabled_ = true;  // also when the phone had no menu to give
  UpdateCommands();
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
  phone_->Start();
  if (!openAtStart_.empty()) OpenPath(std::exchange(openAtStart_, {}));
  Q_EMIT StartedUp();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (phone_->Busy()) {
    event->ignore();
    return;
  }
  // Unsaved changes: Save runs "Save as"; Cancel, or a save that does not happen (its dialog
  // cancelled, the file refused or not written), keeps the window open with the menu.
  if (IsModified()) {
    const int choice =
        prompts_.Choose(this,
                        {TR_NOOP("The menu has unsaved changes. Save them before closing?"), "",
                         MessageIcon::Question},
                        {Tr("Save"), Tr("Discard"), Tr("Cancel")});
    if (choice == 0) FileSave1Execute();
    if (choice == 2 || (choice == 0 && IsModified())) {
      event->ignore();
      return;
    }
  }
  phone_->Closing();
  QSettings settings;
  settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
  settings.setValue(QStringLiteral("window/state"), saveState());
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  if (!MayReplaceMenu()) return;
  OpenPath(urls.front().toLocalFile().toStdString());
}

}  // namespace trellune::ui
