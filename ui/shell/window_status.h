// The window's status bar (StatusBar1): the format and entry count, "Modified" while the menu
// is unsaved, the phone's name and the phone indicator (Shape1), red or green with its state
// in words. A command's result goes to the message line above the menu (MessageBar), which
// the status tips shown here do not cover.
#pragma once

#include <QObject>
#include <QString>

#include "mma/menu_editor.h"
#include "phone_link.h"

class QFrame;
class QTimer;
class QStatusBar;

namespace trellune::ui {

class OpenMenu;
class StatusPanel;

class WindowStatus : public QObject, private MenuEditListener {
  Q_OBJECT
 public:
  // The format, the entries and "Modified" follow `menu`.
  WindowStatus(QStatusBar& bar, OpenMenu& menu);
  ~WindowStatus() override;

  // The phone's status text (in the window's language) and the indicator's colour.
  void SetPhone(const phone::PhoneIndicators& phone);

  // A word about what was just done ("Restarting the phone..."), in a panel of its own for
  // `milliseconds`: unlike a status bar message, a status tip does not wipe it.
  void ShowNote(const QString& text, int milliseconds);
  QString NoteText() const;
  // The texts, whole.
  QString FormatText() const;
  QString ModifiedText() const;
  QString PhoneText() const;

 private:
  void SetModified(bool modified);
  // "Format: 36-byte  Entries: 14"; empty without a menu.
  void UpdateFormat();
  void AfterInsert(const MenuNode&) override { UpdateFormat(); }
  void AfterRemove(const MenuNode*, std::size_t) override { UpdateFormat(); }
  void AfterMove(const MenuNode&) override { UpdateFormat(); }
  void AfterReset() override { UpdateFormat(); }

  QStatusBar& bar_;
  OpenMenu& menu_;
  StatusPanel* format_ = nullptr;    // panel 0
  StatusPanel* phone_ = nullptr;     // panel 1
  StatusPanel* modified_ = nullptr;  // "Modified"
  StatusPanel* note_ = nullptr;      // ShowNote's
  QTimer* noteTimer_ = nullptr;
  QFrame* indicator_ = nullptr;  // Shape1
};

// The phone's status in the window's language: its two fixed states, or "Phone: " before
// the phone's own model and firmware.
QString ShownPhoneStatus(const std::string& status);

}  // namespace trellune::ui
