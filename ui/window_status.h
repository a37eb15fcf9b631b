// The window's status bar (StatusBar1): the format and entry count, "Modified" while the menu
// is unsaved, a command's message for a while in their place, the phone's name and the phone
// indicator (Shape1), red or green with its state in words.
#pragma once

#include <QObject>
#include <QString>

#include "phone_link.h"

class QFrame;
class QStatusBar;
class QTimer;

namespace trellune::ui {

class StatusPanel;

class WindowStatus : public QObject {
  Q_OBJECT
 public:
  explicit WindowStatus(QStatusBar& bar);

  // "Format: 36-byte  Entries: 14"; empty without a menu.
  void SetFormat(const QString& text);
  void SetModified(bool modified);
  // The phone's status text (in the window's language) and the indicator's colour.
  void SetPhone(const phone::PhoneIndicators& phone);
  // A command's message ("Saved to phone ..."), shown for 20 seconds in place of the format
  // and "Modified"; empty takes it away.
  void ShowMessage(const QString& text);

  // The texts, whole.
  QString FormatText() const;
  QString ModifiedText() const;
  QString PhoneText() const;
  QString Message() const;  // empty when none shows

 private:
  QStatusBar& bar_;
  StatusPanel* format_ = nullptr;    // panel 0
  StatusPanel* phone_ = nullptr;     // panel 1
  StatusPanel* modified_ = nullptr;  // "Modified"
  StatusPanel* message_ = nullptr;
  QTimer* messageTimer_ = nullptr;
  QFrame* indicator_ = nullptr;  // Shape1
};

// The phone's status in the window's language: its two fixed states, or "Phone: " before
// the phone's own model and firmware.
QString ShownPhoneStatus(const std::string& status);

}  // namespace trellune::ui
