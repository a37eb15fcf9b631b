// The save options of the window: "MMA save mode" (RadioGroup1: the record length, "Save all
// data", "c698p mma_ucp fix") and "Custom icon attribute" (RadioGroup2: 06 or 0C). The
// controls mirror the document's options, which also model their enabled state (36-byte
// records force the marker 0C and the fix off); a click is one step of the history.
#pragma once

#include <QObject>

#include "mma/menu_editor.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace trellune::ui {

class OpenMenu;

class SaveOptions : public QObject, private MenuEditListener {
  Q_OBJECT
 public:
  SaveOptions(OpenMenu& menu, QWidget* parent);
  ~SaveOptions() override;

  QGroupBox* SaveMode() const { return saveMode_; }       // RadioGroup1
  QGroupBox* MarkerGroup() const { return iconMarker_; }  // RadioGroup2

 private:
  void OptionsChanged() override { Refresh(); }
  void Refresh();

  OpenMenu& menu_;
  QGroupBox* saveMode_ = nullptr;
  QRadioButton* record22_ = nullptr;  // RadioButton1
  QRadioButton* record36_ = nullptr;  // RadioButton2
  QCheckBox* saveAllData_ = nullptr;  // CheckBox1
  QCheckBox* c698pFix_ = nullptr;     // CheckBox2
  QGroupBox* iconMarker_ = nullptr;
  QRadioButton* marker06_ = nullptr;
  QRadioButton* marker0C_ = nullptr;
};

}  // namespace trellune::ui
