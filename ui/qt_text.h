// The program's 8-bit texts as Qt strings: kind names, node texts, phone paths and the
// 8-bit fields of the item data hold one character a byte (Latin-1).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <string_view>

namespace trellune::ui {

inline QString Latin1(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// A text the user reads, in the user's language: the English text is the key of its
// translation (translations/trellune_*.ts), and what shows when there is none. Literals that
// reach Tr through a variable are marked QT_TRID_NOOP where they stand, for lupdate.
inline QString Tr(const char* english) {
  return qtTrId(english);
}

// What a control is for, where a user looks for it: its tooltip, its What's This text
// (Shift+F1) and its description for screen readers.
inline void Explain(QWidget* widget, const QString& text) {
  widget->setToolTip(text);
  widget->setWhatsThis(text);
  widget->setAccessibleDescription(text);
}

}  // namespace trellune::ui
