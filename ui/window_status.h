// The window's status bar (StatusBar1): the format and entry count, "Modified" while the menu
// is unsaved, the phone's name and the phone indicator (Shape1), red or green with its state
// in words. A command's result goes to the message line above the menu (MessageBar), which
// the status tips shown here do not cover.
#pragma once

#include <QObject>
#include <QString>

#include "phone_link.h"

class QFrame;
class QStatusBar;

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

  // The texts, whole.
  QString FormatText() const;
  QString ModifiedText() const;
  QString PhoneText() const;

 private:
  QStatusBar& bar_;
  StatusPanel* format_ = nullptr;    // panel 0
  StatusPanel* phone_ = nullptr;     // panel 1
  StatusPanel* modified_ = nullptr;  // "Modified"
  QFrame* indicator_ = nullptr;      // Shape1
};

// The phone's status in the window's language: its two fixed states, or "Phone: " before
// the phone's own model and firmware.
QString ShownPhoneStatus(const std::string& status);

}  // namespace trellune::ui
