/*
 * Builds the two option groups as children of `parent` and keeps them in step with the document's
 * FormatOptions. Each click is turned into an editor call inside OpenMenu::Step, so it becomes one
 * undoable history step. Refresh then sets every control back from the document; it runs once at
 * construction and again whenever the editor reports changed options. What the controls show
 * therefore comes from the document's options after the edit, and not from the click itself.
 */
#include "document/save_options.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/qt_text.h"
#include "document/open_menu.h"

namespace trellune::ui {

namespace {
// Works for any control built as T(text, parent), here group boxes, radio buttons and check boxes,
// and gives it its object name.
template <typename T>
T* Named(QWidget* parent, const char* name, const QString& text) {
  auto* w = new T(text, parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
}  // namespace

SaveOptions::SaveOptions(OpenMenu& menu, QWidget* parent) : QObject(parent), menu_(menu) {
  saveMode_ = Named<QGroupBox>(parent, "RadioGroup1", Tr("MMA save mode"));
  record22_ = Named<QRadioButton>(saveMode_, "RadioButton1", Tr("&22-byte"));
  record36_ = Named<QRadioButton>(saveMode_, "RadioButton2", Tr("&36-byte"));
  saveAllData_ = Named<QCheckBox>(saveMode_, "CheckBox1", Tr("Save all &data"));
  c698pFix_ = Named<QCheckBox>(saveMode_, "CheckBox2", Tr("c698p mma_ucp fi&x"));
  Explain(record22_, Tr("Write the menu with 22-byte item records. Which length a "
                        "phone reads depends on its firmware; its profile says."));
  Explain(record36_, Tr("Write the menu with 36-byte item records. Which length a "
                        "phone reads depends on its firmware; its profile says."));
  Explain(saveAllData_, Tr("Keep item types and attached data this program does not know, byte "
                           "for byte, instead of leaving them out of the file."));
  Explain(c698pFix_, Tr("Mark the file's header as the C698p's firmware (R3624) "
                        "expects. 22-byte menus only."));
  // Both the layout and the controls it holds belong to the group box, so they go when it goes.
  auto* modeLayout = new QVBoxLayout(saveMode_);
  for (QWidget* w : std::initializer_list<QWidget*>{record22_, record36_, saveAllData_, c698pFix_})
    modeLayout->addWidget(w);

  iconMarker_ = Named<QGroupBox>(parent, "RadioGroup2", Tr("Custom icon attribute"));
  marker06_ = Named<QRadioButton>(iconMarker_, "RadioGroup2Item06", Tr("0&6"));
  marker0C_ = Named<QRadioButton>(iconMarker_, "RadioGroup2Item0C", Tr("0&C"));
  const QString marker =
      Tr("The code that marks an item's own icon file in the menu: 06 or 0C, as the phone's "
         "firmware expects. 22-byte menus only; 36-byte menus always use 0C.");
  for (QWidget* w : std::initializer_list<QWidget*>{iconMarker_, marker06_, marker0C_})
    Explain(w, marker);
  Explain(saveMode_, Tr("The dialect the menu is written in. Opening a file sets "
                        "these options from the file itself."));
  auto* markerLayout = new QHBoxLayout(iconMarker_);  // two columns
  markerLayout->addWidget(marker06_);
  markerLayout->addWidget(marker0C_);

  MenuEditor& editor = menu_.Editor();
  // RadioButton1Click and RadioButton2Click: the record length, with its coupling.
  connect(record22_, &QRadioButton::clicked, this, [this, &editor] {
    // The length is 22 when record22_ is checked after the click and 36 otherwise; the editor sets
    // the options that change with the length, and Refresh shows them.
    menu_.Step(QStringLiteral("22-byte"),
               [&] { editor.SelectRecordLength(record22_->isChecked() ? 22 : 36); });
  });
  connect(record36_, &QRadioButton::clicked, this, [this, &editor] {
    // The mirror of the handler above: 36 when record36_ is checked after the click, 22 otherwise.
    menu_.Step(QStringLiteral("36-byte"),
               [&] { editor.SelectRecordLength(record36_->isChecked() ? 36 : 22); });
  });
  // CheckBox1Click: "Save all data".
  connect(saveAllData_, &QCheckBox::clicked, this, [this, &editor](bool on) {
    menu_.Step(Tr("Save all data"), [&] { editor.SetSaveAllData(on); });
  });
  connect(c698pFix_, &QCheckBox::clicked, this, [this, &editor](bool on) {
    menu_.Step(Tr("c698p mma_ucp fix"), [&] { editor.SetC698pFix(on); });
  });
  connect(marker06_, &QRadioButton::clicked, this, [this, &editor] {
    menu_.Step(Tr("Custom icon attribute"),
               [&] { editor.SetIconMarker(trellune::IconMarker::k06); });
  });
  connect(marker0C_, &QRadioButton::clicked, this, [this, &editor] {
    menu_.Step(Tr("Custom icon attribute"),
               [&] { editor.SetIconMarker(trellune::IconMarker::k0C); });
  });
  // The listener is added only after every control exists, because Refresh touches them all; the
  // first Refresh shows the options of the menu open now.
  editor.AddListener(this);
  Refresh();
}

SaveOptions::~SaveOptions() {
  // Taken off the editor's listeners, so the editor keeps no pointer to this object once it is
  // gone.
  menu_.Editor().RemoveListener(this);
}

void SaveOptions::Refresh() {
  const FormatOptions& o = menu_.Document().Options;
  // Any length other than 22 shows as 36-byte, so exactly one of the two buttons is checked;
  // recordLength 36, for example, checks record36_ only.
  record22_->setChecked(o.recordLength == 22);
  record36_->setChecked(o.recordLength != 22);
  // The enabled states come from the document as well, through iconMarkerEnabled and
  // c698pFixEnabled.
  iconMarker_->setEnabled(o.iconMarkerEnabled);
  // setChecked emits toggled, not clicked, so Refresh never starts another history step.
  marker06_->setChecked(o.iconMarker == trellune::IconMarker::k06);
  marker0C_->setChecked(o.iconMarker == trellune::IconMarker::k0C);
  c698pFix_->setEnabled(o.c698pFixEnabled);
  c698pFix_->setChecked(o.c698pFix);
  saveAllData_->setChecked(o.saveAllData);
}

}  // namespace trellune::ui
