// TSDIAppForm: the editor's one window, a shell. It lays out the pieces, assembles the menu
// bar and the tool bar from the controllers' actions, and starts up and closes; the commands
// are the controllers': the file commands, the tree actions, the clipboard, the comparisons,
// the profiles and the phone's workflows, each bound to the open menu and its selection.
// Widgets carry the names the program's documentation gives them (TreeView1, ComboBox1, ...)
// as their objectName.
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/controller_context.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "messages.h"
#include "p2k_api.h"

class QAction;
class QMenu;
class QToolBar;

namespace trellune::ui {

class CheckDock;
class FileCommands;
class FilterField;
class FirmwareProfileOffer;
class HelpWindow;
class ItemClipboard;
class ItemSummaryPanel;
class KindListBox;
class MenuComparisons;
class MenuTreeModel;
class MenuTreeView;
class MessageBar;
class TreeColumns;
class PhoneController;
class PhonePreview;
class PhoneServices;
class PhoneWorkflows;
class PictureCache;
class ProfileCommands;
class ProfileSelector;
class ProgressWindow;
class SaveOptions;
class TreeActions;
class UserPrompts;
class ViewMenu;
class WindowStatus;

struct WindowSetup {
  std::filesystem::path appDir;          // the working folder: Profiles/, temporary files
  std::unique_ptr<phone::P2kApi> phone;  // the phone backend; null for none
  UserPrompts* prompts = nullptr;        // every dialog goes through it (not owned)
  phone::Sleeper* sleeper = nullptr;     // waits of phone operations; null: the event loop
  std::filesystem::path openAtStart;     // a menu to open once the phone was looked for
  std::string phoneErrorHint;            // said after each error of the phone
};

class StockMarks;
class PatchCommands;
class StockCommands;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(WindowSetup setup);
  ~MainWindow() override;

  // The open menu, its selection, and the controllers: what the window's commands run.
  OpenMenu& Menu() { return menu_; }
  MenuEditor& Editor() { return menu_.Editor(); }
  MenuSelection& Selection() { return selection_; }
  FileCommands& Files() { return *files_; }
  TreeActions& Tree() { return *actions_; }
  ItemClipboard& Clipboard() { return *clipboard_; }
  MenuComparisons& Comparisons() { return *comparisons_; }
  ProfileCommands& Profiles() { return *profiles_; }
  FirmwareProfileOffer& ProfileOffer() { return *profileOffer_; }
  PhoneController& Phone() { return *phone_; }
  PhoneServices& PhoneReads() { return *services_; }
  PhoneWorkflows& PhoneCommands() { return *workflows_; }
  ProgressWindow& Progress() { return *progress_; }
  MenuTreeModel& Model() { return *model_; }
  ViewMenu& View() { return *view_; }
  CheckDock& Check() { return *check_; }
  StockMarks& Stock() { return *stockMarks_; }
  StockCommands& StockActions() { return *stock_; }
  PatchCommands& Patches() { return *patches_; }
  PhonePreview& Preview();
  PictureCache& Pictures() { return *pictures_; }
  WindowStatus& Status() { return *status_; }
  // The line above the menu that tells a command's result (Save to phone's).
  MessageBar& Messages() const { return *messageBar_; }

  // F1: the user guide, in a window beside this one.
  void ShowHelp();
  void HelpAbout1Execute();

  // The start-up once the window is on screen: the phone looked for (its profile applied, its
  // messages shown over the window), then the menu given at start opened. StartedUp() follows.
  bool HasStartedUp() const { return startedUp_; }

 Q_SIGNALS:
  void StartedUp();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControllers();
  void BuildMenus();
  void BuildToolBar();
  QWidget* BuildCentral();
  void FitToScreen();
  void StartUp();
  // A menu was opened or started: the softkeys and the main menu's first level show.
  void MenuLoaded();
  void UpdateTitle();
  void PhoneChanged();

  // Declared in the order they depend on one another, so they go in the reverse order, and
  // all before the window's own child widgets: nothing outlives the menu it follows.
  std::filesystem::path appDir_;
  UserPrompts& prompts_;
  std::filesystem::path openAtStart_;
  std::unique_ptr<phone::Sleeper> ownSleeper_;
  OpenMenu menu_;
  MenuSelection selection_;
  ControllerContext context_;
  std::unique_ptr<ProgressWindow> progress_;
  std::unique_ptr<PhoneController> phone_;
  std::unique_ptr<PhoneServices> services_;
  std::unique_ptr<PictureCache> pictures_;
  // The stock marks and commands go after the model, whose connections read them.
  std::unique_ptr<StockMarks> stockMarks_;
  std::unique_ptr<StockCommands> stock_;
  std::unique_ptr<PatchCommands> patches_;
  std::unique_ptr<MenuTreeModel> model_;
  std::unique_ptr<FileCommands> files_;
  std::unique_ptr<ProfileCommands> profiles_;
  std::unique_ptr<FirmwareProfileOffer> profileOffer_;
  std::unique_ptr<PhoneWorkflows> workflows_;
  std::unique_ptr<WindowStatus> status_;
  std::unique_ptr<ProfileSelector> profileSelector_;  // ComboBox2
  std::unique_ptr<SaveOptions> options_;              // RadioGroup1, RadioGroup2
  std::unique_ptr<ItemSummaryPanel> summary_;         // TntMemo1
  std::unique_ptr<TreeActions> actions_;
  std::unique_ptr<ItemClipboard> clipboard_;
  std::unique_ptr<MenuComparisons> comparisons_;
  std::unique_ptr<ViewMenu> view_;
  std::unique_ptr<CheckDock> check_;

  // Child widgets, which Qt deletes with the window.
  QToolBar* toolBar_ = nullptr;       // ToolBar1
  MenuTreeView* menuTree_ = nullptr;  // TreeView1
  TreeColumns* treeColumns_ = nullptr;
  KindListBox* kindList_ = nullptr;  // ComboBox1
  FilterField* treeFilter_ = nullptr;
  FilterField* kindFilter_ = nullptr;
  MessageBar* messageBar_ = nullptr;
  HelpWindow* help_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QAction* EditUndo1 = nullptr;
  QAction* EditRedo1 = nullptr;

  bool phoneConnected_ = false;    // as the pictures were last read
  unsigned modelPickedFor_ = 0;    // the connection whose phone model the preview shows
  bool geometryRestored_ = false;  // placed as the last run left it
  bool shown_ = false;
  bool startedUp_ = false;
  int exposureWaits_ = 0;
  std::vector<UserMessage> modelWarnings_;  // of the phone models' file, shown at start-up
};

}  // namespace trellune::ui
