// The program's 8-bit texts as Qt strings: kind names, node texts, phone paths and the
// 8-bit fields of the item data hold one character a byte (Latin-1).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string_view>

namespace trellune::ui {

inline QString Latin1(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// A text the user reads, in the user's language: the English text is the key of its
// translation (translations/trellune_*.ts, all in the context "Trellune"), and what shows
// when there is none. scripts/translations finds the texts given to Tr as literals, and the
// literals marked TR_NOOP that reach Tr through a variable.
inline QString Tr(const char* english) {
  return QCoreApplication::translate("Trellune", english);
}
#define TR_NOOP(english) english

// An item's path as the comparison names it ("Menu Root/Games/Radio"), its first node as the
// tree names it ("Menu Root" and "Softkeys" in the user's language).
inline QString ShownPath(const std::string& path) {
  const QString whole = QString::fromStdString(path);
  for (const char* top : {TR_NOOP("Menu Root"), TR_NOOP("Softkeys")}) {
    const QString english = QString::fromLatin1(top);
    if (whole == english || whole.startsWith(english + QLatin1Char('/')))
      return Tr(top) + whole.mid(english.size());
  }
  return whole;
}

// A translated sentence with its names and numbers put in at %1, %2... in one pass, so that
// a name holding "%2" stays as it is.
inline QString FillPattern(const QString& pattern, const QStringList& args) {
  QString text;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const qsizetype n = pattern[i] == QLatin1Char('%') && i + 1 < pattern.size() &&
                                pattern[i + 1] >= QLatin1Char('1') &&
                                pattern[i + 1] <= QLatin1Char('9')
                            ? pattern[i + 1].unicode() - '1'
                            : -1;
    if (n >= 0 && n < args.size()) {
      text += args[n];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

// What a control is for, where a user looks for it: its tooltip, its What's This text
// (Shift+F1) and its description for screen readers.
inline void Explain(QWidget* widget, const QString& text) {
  widget->setToolTip(text);
  widget->setWhatsThis(text);
  widget->setAccessibleDescription(text);
}

}  // namespace trellune::ui
