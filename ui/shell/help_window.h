// The user guide (docs/user-guide.md, built into the program), in a window of its own beside
// the editor: F1 opens it, and it stays open while the user works.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace trellune::ui {

class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* owner);
  QTextBrowser* Text() const { return text_; }

 private:
  QTextBrowser* text_;
};

// The guide's text (Markdown).
QString UserGuide();

}  // namespace trellune::ui
