/*
 * Shows the program's messages, questions and file choosers through Qt's standard dialogs. Each
 * UserMessage has its caption and text turned by DisplayText and its icon by IconOf before a modal
 * QMessageBox runs. Ask and Choose return the user's answer, the file dialogs return the chosen
 * path, and Exec runs a given dialog modally.
 */
#include "user_prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "qt_text.h"

namespace trellune::ui {
namespace {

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
    // None, and any value not listed, give no icon.
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QString DisplayText(const std::string& text) {
  // The program's fixed messages are keys of their translations; the others show as they are.
  QString shown = Tr(text.c_str());
  // Each CR LF pair becomes a single newline, so every line break shows once in the box.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

void DialogPrompts::Show(QWidget* owner, const UserMessage& message) {
  QMessageBox box(IconOf(message.icon), DisplayText(message.caption), DisplayText(message.text),
                  QMessageBox::Ok, owner);
  box.exec();
}

bool DialogPrompts::Ask(QWidget* owner, const UserMessage& question) {
  QMessageBox box(IconOf(question.icon), DisplayText(question.caption), DisplayText(question.text),
                  QMessageBox::Yes | QMessageBox::No, owner);
  // No is the default, so Enter alone never confirms.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

int DialogPrompts::Choose(QWidget* owner, const UserMessage& question, const QStringList& buttons) {
  QMessageBox box(IconOf(question.icon), DisplayText(question.caption), DisplayText(question.text),
                  QMessageBox::NoButton, owner);
  std::vector<QPushButton*> made;
  for (const QString& text : buttons) {
    // A "Cancel" is what Escape and the window's close button choose; the others need a click.
    const bool cancel = text == Tr("Cancel");
    made.push_back(box.addButton(text, cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    if (cancel) box.setEscapeButton(made.back());
  }
  // The first button is the default, the one Enter presses.
  if (!made.empty()) box.setDefaultButton(made.front());
  box.exec();
  for (std::size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return int(i);
  // When no added button was clicked the last index is returned, which is -1 with no buttons at
  // all.
  return int(made.size()) - 1;
}

QString DialogPrompts::OpenFileName(QWidget* owner, const QString& title, const QString& filter,
                                    const QString& start) {
  // Qt takes the start folder before the filter; a cancelled dialog returns an empty string.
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

}  // namespace trellune::ui
