// TSDIAppForm: the editor's one window. It lays out the pieces and wires them: the open menu
// (document, history), the tree with its model, the tree actions (pop-up menus and their
// commands), the profile selector, the save options and the phone controller. Of its own it
// has the menu bar, the status bar, the file commands (New, Open, Save as) and closing.
// Widgets carry the names the program's documentation gives them (TreeView1, ComboBox1, ...)
// as their objectName.
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "j2mest/java_slots.h"
#include "mma/menu_editor.h"
#include "p2k_api.h"
#include "phone_controller.h"
#include "tree_actions.h"
#include "view_menu.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolBar;
class QUndoStack;

namespace trellune::ui {

class FilterField;
class HelpWindow;
class ItemClipboard;
class MenuComparisons;
class KindListBox;
class MenuTreeModel;
class PhonePreview;
class PictureCache;
class RecentFiles;
class MenuTreeView;
class OpenMenu;
class ProfileSelector;
class ProgressWindow;
class SaveOptions;
class ViewMenu;
class WindowStatus;
class MessageBar;
class UserPrompts;

struct WindowSetup {
  std::filesystem::path appDir;          // the working folder: Profiles/, temporary files
  std::unique_ptr<phone::P2kApi> phone;  // the phone backend; null for none
  UserPrompts* prompts = nullptr;        // every dialog goes through it (not owned)
  phone::Sleeper* sleeper = nullptr;     // waits of phone operations; null: the event loop
  std::filesystem::path openAtStart;     // a menu to open once the phone was looked for
  std::string phoneErrorHint;            // said after each error of the phone
};

class MainWindow : public QMainWindow, private MenuEditListener {
  Q_OBJECT
 public:
  explicit MainWindow(WindowSetup setup);
  ~MainWindow() override;

  OpenMenu& Menu() { return *menu_; }
  MenuEditor& Editor();
  QUndoStack& History();
  PhoneController& Phone() { return *phone_; }
  ProgressWindow& Progress() { return *progress_; }
  TreeActions& Actions() { return *actions_; }
  MenuTreeModel& Model() { return *model_; }
  PhonePreview& Preview() { return view_->Preview(); }
  PictureCache& Pictures() { return *pictures_; }
  const std::filesystem::path& MenuTempFile() const { return phone_->MenuTempFile(); }
  const std::filesystem::path& MidletTempFile() const { return phone_->MidletTempFile(); }
  bool MidletListLoaded() const { return phone_->MidletListLoaded(); }
  const JavaSlots& InstalledMidlets() const { return phone_->InstalledMidlets(); }
  const std::vector<std::string>& ProfileNames() const;

  // The commands, as the menus, the tool bar and the shortcuts run them.
  void FileNew1Execute();
  void FileOpen1Execute();
  void FileSave1Execute();
  void PhoneOpenExecute();
  void PhoneSaveExecute() { phone_->SaveToPhone(); }
  void PhoneRestartExecute() { phone_->Restart(); }
  void PhoneConnectExecute() { phone_->SwitchToCommandMode(); }
  void HelpAbout1Execute();
  // F1: the user guide, in a window beside this one.
  void ShowHelp();
  // Open without the file dialog (a FILE given at start, a file dropped on the window). A
  // file that cannot be read leaves the open menu as it was; false then.
  bool OpenPath(const std::filesystem::path& path);
  // ComboBox2Select: what choosing an entry of the profile selector does.
  void ComboBox2Select(int index);

  // Tree editing, as the tree actions run it (kept here for the tests' convenience).
  const MenuNode* SelectedNode() const { return actions_->SelectedNode(); }
  void SelectNode(const MenuNode* node) { actions_->SelectNode(node); }
  void ModifyItem(const MenuNode* node) { actions_->ModifyItem(node); }
  void AddCommand(AddPlacement placement) { actions_->AddCommand(placement); }
  void Replace1Click() { actions_->Replace1Click(); }
  void Deleteitem1Click() { actions_->Deleteitem1Click(); }
  void Moveup1Click() { actions_->Moveup1Click(); }
  void Movedown1Click() { actions_->Movedown1Click(); }
  void ComboBox1Click(int index) { actions_->ComboBox1Click(index); }
  void PopupMenu1Popup() { actions_->PopupMenu1Popup(); }
  void PopupMenu2Popup() { actions_->PopupMenu2Popup(); }
  QMenu* PopupMenu1() const { return actions_->PopupMenu1(); }
  QMenu* PopupMenu2() const { return actions_->PopupMenu2(); }
  QPoint PopupMenu1Place() const { return actions_->PopupMenu1Place(); }

  RecentFiles& Recent() { return *recent_; }

  // The start-up once the window is on screen: the phone looked for (its profile applied, its
  // messages shown over the window), then the menu given at start opened. StartedUp() follows.
  bool HasStartedUp() const { return startedUp_; }
  // The menu differs from what was last opened or saved.
  bool IsModified() const;

  // The status bar's texts, whole: the format, "Modified", the phone.
  QString FormatPanelText() const;
  QString ModifiedPanelText() const;
  QString PhonePanelText() const;
  // The line above the menu that tells a command's result (Save to phone's).
  MessageBar& Messages() const;

  // The language titles are shown in (View > Display language), remembered between runs.
  void SetDisplayLanguage(std::uint8_t languageId) { view_->SetDisplayLanguage(languageId); }

 Q_SIGNALS:
  void StartedUp();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildActions();
  void BuildWidgets();
  void StartUp();
  // Before New, Open and Open from phone replace a menu with unsaved changes: Save, Discard
  // or Cancel. False when the menu is to stay.
  bool MayReplaceMenu();
  void MenuLoaded();
  void UpdateCommands();
  void UpdateTitle();
  void OpenRecent(const QString& path);
  void OfferProfileFor(const std::string& firmwareId);
  void ShowSummary();
  void UpdateStatus();

  // MenuEditListener: the status and the summary follow the document.
  void AfterInsert(const MenuNode& node) override;
  void AfterRemove(const MenuNode* parent, std::size_t row) override;
  void AfterMove(const MenuNode& node) override;
  void ItemChanged(const MenuNode& node) override;
  void AfterReset() override;
  void KindsChanged() override;

  std::filesystem::path appDir_;
  UserPrompts& prompts_;
  std::unique_ptr<phone::Sleeper> ownSleeper_;
  OpenMenu* menu_ = nullptr;
  ProgressWindow* progress_ = nullptr;
  PhoneController* phone_ = nullptr;
  MenuTreeModel* model_ = nullptr;
  TreeActions* actions_ = nullptr;
  ItemClipboard* clipboard_ = nullptr;
  RecentFiles* recent_ = nullptr;
  HelpWindow* help_ = nullptr;
  QString file_;                   // the file last opened or saved
  bool geometryRestored_ = false;  // placed as the last run left it
  MenuComparisons* comparisons_ = nullptr;
  QMenu* editMenu_ = nullptr;
  bool kindListEnabled_ = false;
  bool shown_ = false;
  bool startedUp_ = false;
  int exposureWaits_ = 0;
  std::filesystem::path openAtStart_;

  // Commands.
  QAction* FileNew1 = nullptr;
  QAction* FileOpen1 = nullptr;
  QAction* FileSave1 = nullptr;    // the "&Save as..." menu entry; it holds Ctrl+S
  QAction* saveButton_ = nullptr;  // FileSave1's tool bar button, "&Save"
  QAction* PhoneOpen = nullptr;
  QAction* PhoneSave = nullptr;
  QAction* PhoneRestart = nullptr;
  QAction* PhoneConnect = nullptr;  // a phone still in modem mode: switch it
  QAction* FileExit1 = nullptr;
  QAction* HelpAbout1 = nullptr;
  QAction* HelpContents1 = nullptr;  // the user guide, F1
  QAction* EditUndo1 = nullptr;
  QAction* EditRedo1 = nullptr;

  QToolBar* toolBar_ = nullptr;                 // ToolBar1
  ProfileSelector* profileSelector_ = nullptr;  // ComboBox2
  MenuTreeView* menuTree_ = nullptr;            // TreeView1
  KindListBox* kindList_ = nullptr;             // ComboBox1
  QPlainTextEdit* summary_ = nullptr;           // TntMemo1
  SaveOptions* options_ = nullptr;              // RadioGroup1, RadioGroup2
  WindowStatus* status_ = nullptr;              // StatusBar1, Shape1
  MessageBar* messageBar_ = nullptr;
  PictureCache* pictures_ = nullptr;
  ViewMenu* view_ = nullptr;
  FilterField* treeFilter_ = nullptr;
  FilterField* kindFilter_ = nullptr;
  bool phoneConnected_ = false;  // as the pictures were last read
};

}  // namespace trellune::ui
