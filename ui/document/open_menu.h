// One open menu: the document (through its editing layer), its undo history, whether it
// differs from what was last opened or saved, and where it came from. Every edit of the
// window runs through Step, so that it becomes one step of the history; only New and Open
// (a file, a dropped file, the phone's menu) start the history again.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <optional>
#include <type_traits>
#include <vector>

#include "mma/menu_editor.h"

class QUndoStack;
class QWidget;

namespace trellune::ui {

class UserPrompts;

class OpenMenu : public QObject {
  Q_OBJECT
 public:
  explicit OpenMenu(QObject* parent = nullptr);
  ~OpenMenu() override;

  MenuEditor& Editor() { return editor_; }
  const MenuEditor& Editor() const { return editor_; }
  const MenuDocument& Document() const { return editor_.Document(); }
  QUndoStack& History() { return *history_; }
  bool Loaded() const { return !editor_.Tree().Empty(); }
  // The menu differs from what was last opened or saved: the history is not at its clean
  // step (undoing back to it makes the menu unmodified again).
  bool IsModified() const;

  // Runs an edit; when it changed an open menu, it becomes one step of the history, named
  // `caption` ("Delete item"). Returns what the edit returns.
  template <typename Edit>
  auto Step(const QString& caption, Edit&& edit) {
    if constexpr (std::is_void_v<decltype(edit())>) {
      edit();
      Record(caption);
    } else {
      auto result = edit();
      Record(caption);
      return result;
    }
  }

  // Reads a menu file in place of the open one, with the profile check (the built-in kinds
  // when the file does not match the profile); `source` names it for the title, `fromPhone`
  // says it is the phone's menu (read to a local copy). What went wrong, and the warnings,
  // are shown through `prompts`; a menu that cannot be read leaves the open one, history and
  // all. True when it was opened.
  bool Open(const std::filesystem::path& path, const QString& source, UserPrompts& prompts,
            QWidget* owner, bool fromPhone = false);
  // New: the default softkeys and an empty main menu.
  void New();
  // The menu as it is now was saved (or sent to the phone): the history's clean step.
  void MarkSaved();
  // Saved to the file `path`: the history's clean step, and the file names the menu now.
  void SavedAs(const std::filesystem::path& path);
  // Where the open menu came from ("mma_ucp", "mma_ucp (phone)"); empty for a new menu.
  const QString& Source() const { return source_; }
  // The file the open menu was read from or last saved to; empty for a new menu and the
  // phone's.
  const std::filesystem::path& File() const { return file_; }
  // The open menu is the phone's (opened from the phone and not saved to a file since): a
  // write to the phone saves it. Any other menu stays modified until a file holds it.
  bool FromPhone() const { return fromPhone_; }

  // The menu the phone came with (its mma_dcp, which a master reset brings back), beside the
  // open menu: given by Open from phone, or by the user from a file. Written nowhere unless
  // the user asks. New and Open drop it: it belongs to the phone the menu came from.
  const MenuDocument* Stock() const { return stock_ ? &*stock_ : nullptr; }
  // Where it came from ("mma_dcp (phone)", a file's name), and its bytes as they came.
  const QString& StockName() const { return stockName_; }
  const std::vector<std::uint8_t>& StockBytes() const { return stockBytes_; }
  // Reads `bytes` (a menu file, or the JSON form of one) as the stock menu. What went wrong
  // when they hold no menu; the stock menu is then as it was.
  std::optional<std::string> SetStock(std::vector<std::uint8_t> bytes, const QString& name);
  void DropStock();

 Q_SIGNALS:
  // Another menu is open (New, Open, Open from phone).
  void MenuReplaced();
  void ModifiedChanged();
  void SourceChanged();
  // The stock menu was given, replaced or dropped.
  void StockChanged();
  // A write (to a file or the phone) refused the menu: the check's list says what to fix.
  void WriteRefused();
  // After an undo or a redo: the node it was about, for the view to select (null: none).
  void Focus(const MenuNode* node);

 private:
  friend class EditCommand;
  void Record(const QString& caption);
  void Replaced(const QString& source, bool fromPhone, std::filesystem::path file);
  void Apply(const MenuChange& change, bool forward);

  MenuEditor editor_;
  QUndoStack* history_ = nullptr;
  QString source_;
  std::filesystem::path file_;
  bool fromPhone_ = false;
  std::optional<MenuDocument> stock_;
  QString stockName_;
  std::vector<std::uint8_t> stockBytes_;
};

}  // namespace trellune::ui
