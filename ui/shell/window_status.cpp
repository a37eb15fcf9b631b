/*
 * Fills the window's status bar and keeps it current: the constructor makes four text panels and a
 * coloured box once, then they are filled from the open menu and the phone. The object listens to
 * the menu's editor for its whole life and follows the menu's modified signal, while the window
 * calls UpdateFormat, SetPhone and ShowNote as things change. Each reader returns a panel's full
 * text.
 */
#include "shell/window_status.h"

#include <QFrame>
#include <QStatusBar>
#include <QTimer>

#include "common/qt_text.h"
#include "common/status_panel.h"
#include "document/open_menu.h"

namespace trellune::ui {

WindowStatus::WindowStatus(QStatusBar& bar, OpenMenu& menu)
    : QObject(&bar), bar_(bar), menu_(menu) {
  bar.setObjectName(QStringLiteral("StatusBar1"));
  bar.setSizeGripEnabled(false);
  format_ = new StatusPanel(150, &bar, StatusPanel::Fit::KeepWhole);
  format_->setObjectName(QStringLiteral("StatusBar1Panel0"));
  phone_ = new StatusPanel(100, &bar);
  phone_->setObjectName(QStringLiteral("StatusBar1Panel1"));
  phone_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  modified_ = new StatusPanel(0, &bar, StatusPanel::Fit::KeepWhole);
  modified_->setObjectName(QStringLiteral("StatusBar1Panel2"));
  note_ = new StatusPanel(0, &bar, StatusPanel::Fit::KeepWhole);
  note_->setObjectName(QStringLiteral("StatusBar1Note"));
  noteTimer_ = new QTimer(this);
  noteTimer_->setSingleShot(true);
  connect(noteTimer_, &QTimer::timeout, this, [this] { note_->SetText({}); });
  indicator_ = new QFrame(&bar);
  indicator_->setObjectName(QStringLiteral("Shape1"));
  indicator_->setFixedSize(43, 17);
  indicator_->setFrameShape(QFrame::Box);
  indicator_->setAutoFillBackground(true);
  indicator_->setAccessibleName(Tr("No phone connected"));
  // Format, Modified and the note sit at the left in that order; the phone text and indicator are
  // permanent widgets at the right, which a status-bar message does not cover.
  bar.addWidget(format_);
  bar.addWidget(modified_);
  bar.addWidget(note_);
  bar.addPermanentWidget(phone_);
  bar.addPermanentWidget(indicator_);
  // Added here and removed in the destructor, so the editor never calls a destroyed listener.
  menu_.Editor().AddListener(this);
  connect(&menu_, &OpenMenu::ModifiedChanged, this, [this] { SetModified(menu_.IsModified()); });
}

WindowStatus::~WindowStatus() {
  menu_.Editor().RemoveListener(this);
}

void WindowStatus::UpdateFormat() {
  // "Format: 36-byte  Entries: 14", the count leaving out the nine fixed nodes.
  const MenuDocument& doc = menu_.Document();
  // The count is made signed before the nine fixed nodes are subtracted; for example, 23 nodes
  // show "Entries: 14". With no menu loaded, the panel empties.
  format_->SetText(menu_.Loaded() ? Tr("Format: %1-byte  Entries: %2")
                                        .arg(doc.RecordLength)
                                        .arg(qlonglong(doc.Tree.Count()) - 9)
                                  : QString());
}

void WindowStatus::ShowNote(const QString& text, int milliseconds) {
  note_->SetText(text);
  // Restarting the single-shot timer lets a new note replace the last one and get its own full
  // time before it clears.
  noteTimer_->start(milliseconds);
}

QString WindowStatus::NoteText() const {
  return note_->FullText();
}

void WindowStatus::SetModified(bool modified) {
  modified_->SetText(modified ? Tr("Modified") : QString());
}

void WindowStatus::SetPhone(const phone::PhoneIndicators& phone) {
  QPalette palette = indicator_->palette();
  palette.setColor(QPalette::Window, phone.IndicatorGreen ? QColor(0, 255, 0) : QColor(255, 0, 0));
  indicator_->setPalette(palette);
  // The colour said in words, for those who cannot tell red from green and for screen readers.
  const QString state = phone.IndicatorGreen ? Tr("Phone connected") : Tr("No phone connected");
  indicator_->setAccessibleName(state);
  indicator_->setToolTip(state);
  phone_->SetText(ShownPhoneStatus(phone.StatusText));
}

QString WindowStatus::FormatText() const {
  return format_->FullText();
}

QString WindowStatus::ModifiedText() const {
  return modified_->FullText();
}

QString WindowStatus::PhoneText() const {
  return phone_->FullText();
}

QString ShownPhoneStatus(const std::string& status) {
  const std::string_view prefix = "Phone: ";
  // The no-phone and modem-mode texts are translated whole. Any other text starting with "Phone: "
  // gets only that prefix translated, so "Phone: E398" shows as the translated prefix plus "E398".
  // Anything else shows unchanged.
  if (status == phone::kNoPhoneStatus || status == "Phone: modem mode ") return Tr(status.c_str());
  if (status.starts_with(prefix))
    return Tr("Phone: ") + QString::fromStdString(status.substr(prefix.size()));
  return QString::fromStdString(status);
}

}  // namespace trellune::ui
