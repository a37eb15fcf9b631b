// The result of a command that the user must be able to read at leisure ("Saved to phone E398:
// read back identical; the phone's previous menu is in backups/..."), in a line of its own
// above the menu. The status bar is no place for it: every command's status tip covers it
// while the pointer rests on the tool bar. It stays until closed or replaced; its text can be
// selected and copied, its tooltip names the full paths, and a button may follow it for what
// to do next ("Show backups").
#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace trellune::ui {

class WrappedText;

class MessageBar : public QFrame {
  Q_OBJECT
 public:
  explicit MessageBar(QWidget* parent);

  // Shows `text` (with `details` as its tooltip, when given) and, when `actionText` is given,
  // a button of that text that runs `action`.
  void ShowMessage(const QString& text, const QString& details = {}, const QString& actionText = {},
                   std::function<void()> action = {});
  void Dismiss();

 Q_SIGNALS:
  // The user closed it.
  void Closed();

 public:
  QString Text() const;  // empty when none shows
  QPushButton* ActionButton() const { return action_; }

 private:
  QLabel* icon_;
  WrappedText* text_;
  QPushButton* action_;
  QToolButton* close_;
  std::function<void()> run_;
};

}  // namespace trellune::ui
