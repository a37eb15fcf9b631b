// The user guide (docs/user-guide.md, or docs/user-guide.LANG.md in the window's language,
// built into the program), in a window of its own beside the editor: F1 opens it, and it
// stays open while the user works.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace trellune::ui {

class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  // The guide in the language of the program's translation in use.
  explicit HelpWindow(QWidget* owner);
  // The guide for `language` ("ru", "ru_RU"; empty for English).
  HelpWindow(QWidget* owner, const QString& language);
  QTextBrowser* Text() const { return text_; }

 private:
  QTextBrowser* text_;
};

// The guide's text (Markdown) for `language`: its own guide when the program has one for the
// language (or for the language without its region: "ru" for "ru_RU"), else the English guide
// with its headings translated.
QString UserGuide(const QString& language);

}  // namespace trellune::ui
