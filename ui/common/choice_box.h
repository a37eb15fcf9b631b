// Drop-down lists whose choice starts something (a profile is applied, the add menu opens).
// Qt reports every change of entry as "activated", the arrow keys and the wheel on a closed
// list included, so walking through the list would start something at every step. A
// ChoiceBox tells apart choosing from browsing: Chosen comes when an entry is clicked in the
// open list, when the list closes on an entry, or on Enter; the arrow keys and typing only
// show another entry, and the wheel leaves the list alone.
#pragma once

#include <QComboBox>

namespace trellune::ui {

class ChoiceBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ChoiceBox(QWidget* parent);

 Q_SIGNALS:
  void Chosen(int index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  // The entry Enter chooses: the current one, or for an editable list the entry whose text
  // was typed; -1 for none.
  int EntryToChoose() const;

 private:
  bool browsing_ = false;  // Qt's "activated" now comes from browsing, not a choice
};

}  // namespace trellune::ui
