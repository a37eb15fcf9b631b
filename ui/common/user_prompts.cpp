/*
 * DialogPrompts answers the UserPrompts calls with real Qt dialogs: QMessageBox for messages and
 * questions, QFileDialog for files and folders, and the desktop services for opening folders.
 * Every message's text and caption pass through DisplayText and DisplayCaption, so fixed program
 * texts are translated and CR LF becomes one line break. Choose gives its buttons mnemonics
 * through WithMnemonics and sets the button roles so that the default, Escape and closing the box
 * all follow the order of the buttons.
 */
#include "common/user_prompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <vector>

#include "common/qt_text.h"

namespace trellune::ui {
namespace {

// MessageIcon::None and any value without a case give NoIcon.
QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QString DisplayText(const std::string& text) {
  // The program's fixed messages are keys of their translations; the others show as they are.
  QString shown = Tr(text.c_str());
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QString DisplayCaption(const std::string& caption) {
  // A box needs a title that says whose it is: the window manager would otherwise show the
  // executable's name.
  return caption.empty() ? QStringLiteral("Trellune") : DisplayText(caption);
}

void DialogPrompts::Show(QWidget* owner, const UserMessage& message) {
  QMessageBox box(IconOf(message.icon), DisplayCaption(message.caption), DisplayText(message.text),
                  QMessageBox::Ok, owner);
  box.exec();
}

bool DialogPrompts::Ask(QWidget* owner, const UserMessage& question) {
  QMessageBox box(IconOf(question.icon), DisplayCaption(question.caption),
                  DisplayText(question.text), QMessageBox::Yes | QMessageBox::No, owner);
  // No is the default, so pressing Enter never answers Yes.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// All buttons except the last take AcceptRole and the last takes RejectRole. For {"Save",
// "Discard", "Cancel"}, Enter presses Save, or Cancel when the icon is Warning, and Escape presses
// Cancel.
int DialogPrompts::Choose(QWidget* owner, const UserMessage& question, const QStringList& buttons) {
  QMessageBox box(IconOf(question.icon), DisplayCaption(question.caption),
                  DisplayText(question.text), QMessageBox::NoButton, owner);
  std::vector<QPushButton*> made;
  const QStringList texts = WithMnemonics(buttons);
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const bool last = i + 1 == texts.size();
    made.push_back(
        box.addButton(texts[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  }
  // With no buttons nothing is shown and -1 comes back.
  if (made.empty()) return -1;
  // Enter takes the first choice, unless the question warns: then the safe one.
  box.setDefaultButton(question.icon == MessageIcon::Warning ? made.back() : made.front());
  box.setEscapeButton(made.back());
  box.exec();
  for (std::size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return int(i);
  // A box closed without any of its buttons being clicked counts as the last choice: with three
  // buttons, 2.
  return int(made.size()) - 1;
}

// First pass: every letter that follows an existing "&" is taken, in lower case. Second pass: each
// text without "&" gets one before its first letter that is still free, e.g. "&Send", "Save" give
// "&Send", "S&ave". A text with no free letter stays without a mnemonic.
QStringList WithMnemonics(const QStringList& texts) {
  // A letter taken by a button's own "&x" is not given to another one.
  QString used;
  for (const QString& text : texts) {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at >= 0 && at + 1 < text.size()) used += text[at + 1].toLower();
  }
  QStringList out;
  for (QString text : texts) {
    if (!text.contains(QLatin1Char('&'))) {
      for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i].toLower();
        if (c.isLetter() && !used.contains(c)) {
          used += c;
          text.insert(i, QLatin1Char('&'));
          break;
        }
      }
    }
    out << text;
  }
  return out;
}

QString DialogPrompts::OpenFileName(QWidget* owner, const QString& title, const QString& filter,
                                    const QString& start) {
  // The QFileDialog helpers return an empty string when cancelled, as UserPrompts promises.
  return QFileDialog::getOpenFileName(owner, title, start, filter);
}

QString DialogPrompts::SaveFileName(QWidget* owner, const QString& title, const QString& filter,
                                    const QString& start) {
  return QFileDialog::getSaveFileName(owner, title, start, filter);
}

QString DialogPrompts::FolderName(QWidget* owner, const QString& title, const QString& start) {
  return QFileDialog::getExistingDirectory(owner, title, start);
}

int DialogPrompts::Exec(QDialog& dialog) {
  return dialog.exec();
}

void DialogPrompts::ShowFolder(QWidget* owner, const QString& path) {
  // When the desktop cannot open the folder, a warning with an empty caption (shown as "Trellune")
  // names the path; the already translated text passes through DisplayText unchanged.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    Show(owner,
         {Tr("No file manager could show %1").arg(path).toStdString(), "", MessageIcon::Warning});
}

}  // namespace trellune::ui
