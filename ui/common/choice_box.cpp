#include "common/choice_box.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace trellune::ui {

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (!browsing_) Q_EMIT Chosen(index);
  });
}

int ChoiceBox::EntryToChoose() const {
  if (isEditable()) return findText(currentText(), Qt::MatchExactly);
  return currentIndex();
}

void ChoiceBox::keyPressEvent(QKeyEvent* event) {
  // With the list open, keys go to the list itself; this is the closed box.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const int index = EntryToChoose();
    if (index < 0) return QComboBox::keyPressEvent(event);  // the dialog's default button
    event->accept();
    Q_EMIT Chosen(index);
    return;
  }
  browsing_ = true;
  QComboBox::keyPressEvent(event);
  browsing_ = false;
}

void ChoiceBox::wheelEvent(QWheelEvent* event) {
  event->ignore();  // scrolls what holds the list, as over any other control
}

void ChoiceBox::focusOutEvent(QFocusEvent* event) {
  // An editable list takes its text as a choice when it loses the focus; that is no choice.
  browsing_ = true;
  QComboBox::focusOutEvent(event);
  browsing_ = false;
}

}  // namespace trellune::ui
