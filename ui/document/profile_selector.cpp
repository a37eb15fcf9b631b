#include "document/profile_selector.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "document/open_menu.h"
#include "document/profile_commands.h"

namespace trellune::ui {

ProfileSelector::ProfileSelector(ProfileCommands& profiles, OpenMenu& menu, QWidget* parent)
    : ChoiceBox(parent), profiles_(profiles), menu_(menu) {
  setObjectName(QStringLiteral("ComboBox2"));
  setAccessibleName(Tr("Profile"));
  Explain(this, Tr("The phone model's dialect: its record length, icon code, fix "
                   "and the kinds its firmware knows. Create new... makes a "
                   "profile from a firmware image."));
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMinimumWidth(140);
  Fill();
  menu_.Editor().AddListener(this);
  // A profile is applied when it is chosen, not while the list is walked through.
  connect(this, &ChoiceBox::Chosen, &profiles_, &ProfileCommands::Select);
  connect(&profiles_, &ProfileCommands::ProfilesChanged, this, &ProfileSelector::Fill);
  connect(&profiles_, &ProfileCommands::Chosen, this, &ProfileSelector::ShowInEffect);
}

ProfileSelector::~ProfileSelector() {
  menu_.Editor().RemoveListener(this);
}

void ProfileSelector::Fill() {
  const QSignalBlocker block(this);
  clear();
  for (const std::string& entry : profiles_.Entries()) addItem(QString::fromStdString(entry));
  ShowInEffect();
}

void ProfileSelector::ShowInEffect() {
  const QSignalBlocker block(this);
  const QString name = QString::fromStdString(menu_.Editor().ProfileName());
  const int at = findText(name, Qt::MatchExactly);
  if (at >= 0) setCurrentIndex(at);
  setEditText(name);  // also a profile that appeared after the last scan
}

void ProfileSelector::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape &&
      currentText() != QString::fromStdString(menu_.Editor().ProfileName())) {
    event->accept();
    ShowInEffect();
    return;
  }
  ChoiceBox::keyPressEvent(event);
}

void ProfileSelector::focusOutEvent(QFocusEvent* event) {
  ChoiceBox::focusOutEvent(event);
  // The open list takes the focus for a while; what it chooses comes as a choice.
  if (event->reason() != Qt::PopupFocusReason) ShowInEffect();
}

}  // namespace trellune::ui
