/*
 * Puts the core's English comparison fields and summary lines into the window's language piece by
 * piece. A whole fixed word is looked up through Tr. A text of a known form is matched by a
 * regular expression, and only its fixed part is translated through FillPattern; the captured
 * names, numbers and texts pass through as they are. The TR_NOOP lists both mark the words for
 * lupdate and are the sets IsWord checks, so a field name or value in no list and of no form shows
 * as the core wrote it. AttributesValue serves both FieldValueText and the summary's attributes
 * line.
 */
#include "common/field_texts.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/qt_text.h"

namespace trellune::ui {
namespace {

// The words that stand alone, as the core writes them.
const char* const kFieldWords[] = {TR_NOOP("type"),
                                   TR_NOOP("flags"),
                                   TR_NOOP("attributes"),
                                   TR_NOOP("list icon"),
                                   TR_NOOP("static icon"),
                                   TR_NOOP("animated icon"),
                                   TR_NOOP("URL"),
                                   TR_NOOP("MIDlet-1"),
                                   TR_NOOP("MIDlet name"),
                                   TR_NOOP("MIDlet vendor"),
                                   TR_NOOP("event"),
                                   TR_NOOP("shortcut"),
                                   TR_NOOP("kind"),
                                   TR_NOOP("record length"),
                                   TR_NOOP("custom icon attribute"),
                                   TR_NOOP("c698p fix"),
                                   TR_NOOP("(none)"),
                                   TR_NOOP("on"),
                                   TR_NOOP("off"),
                                   TR_NOOP("Lockable"),
                                   TR_NOOP("Protected"),
                                   TR_NOOP("Non-changeable"),
                                   TR_NOOP("none")};

// The summary's value lines: "  LABEL: value".
const char* const kSummaryLabels[] = {
    TR_NOOP("URL"),           TR_NOOP("MIDlet-1"),  TR_NOOP("MIDlet name"),
    TR_NOOP("MIDlet vendor"), TR_NOOP("List icon"), TR_NOOP("Static icon"),
    TR_NOOP("Animated icon"), TR_NOOP("Event"),     TR_NOOP("Shortcut")};

// Compares exact, case-sensitive text against the first `count` entries, so "List icon" is a
// summary label but not a field word.
bool IsWord(const QString& text, const char* const* words, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (text == QLatin1String(words[i])) return true;
  return false;
}

// "Lockable, Protected (0x05)", "none (0x00)": the names translated, the number as it is.
QString AttributesValue(const QString& value) {
  // For "Lockable, Protected (0x05)" group 1 is "Lockable, Protected" and group 2 is "(0x05)";
  // without a space and exactly two hex digits in brackets at the end, the value comes back
  // unchanged.
  static const QRegularExpression form(QStringLiteral("^(.*) (\\(0x[0-9A-Fa-f]{2}\\))$"));
  const QRegularExpressionMatch m = form.match(value);
  if (!m.hasMatch()) return value;
  // Each name goes through Tr on its own, so the kFieldWords entries "Lockable" and "Protected"
  // are reused; the separator and the number are kept.
  QStringList names = m.captured(1).split(QStringLiteral(", "));
  for (QString& name : names) name = Tr(name.toUtf8().constData());
  return names.join(QStringLiteral(", ")) + QLatin1Char(' ') + m.captured(2);
}

}  // namespace

QString FieldNameText(const std::string& field) {
  QString text = QString::fromStdString(field);
  // A field the item has twice is numbered ("frame 30 #2"): the number stays as it is.
  static const QRegularExpression numbered(QStringLiteral("^(.*)( #\\d+)$"));
  QString number;
  // Taking the suffix off first lets "frame 30 #2" match the "frame %1" form below; the suffix is
  // added back to whichever result is returned.
  if (const QRegularExpressionMatch m = numbered.match(text); m.hasMatch()) {
    number = m.captured(2);
    text = m.captured(1);
  }
  // Tr reads the UTF-8 bytes through a pointer; `key` keeps them alive for the call.
  const QByteArray key = text.toUtf8();
  if (IsWord(text, kFieldWords, std::size(kFieldWords))) return Tr(key.constData()) + number;
  struct Pattern {
    QRegularExpression regex;
    const char* pattern;
  };
  // Built once, on the first call. The captures fill %1 and %2 in order: "menu title 07 German"
  // gives "07" and "German", and the translated pattern decides where they stand.
  static const Pattern patterns[] = {
      {QRegularExpression(QStringLiteral("^menu title (\\S+) (.*)$")), TR_NOOP("menu title %1 %2")},
      {QRegularExpression(QStringLiteral("^softkey title (\\S+) (.*)$")),
       TR_NOOP("softkey title %1 %2")},
      {QRegularExpression(QStringLiteral("^text (\\S+) (.*)$")), TR_NOOP("text %1 %2")},
      {QRegularExpression(QStringLiteral("^code (0x[0-9A-F]{2})$")), TR_NOOP("code %1")},
      {QRegularExpression(QStringLiteral("^frame (\\d+)$")), TR_NOOP("frame %1")},
  };
  // mid(1) drops capture 0, the whole match, so only the groups fill the placeholders.
  for (const Pattern& p : patterns)
    if (const QRegularExpressionMatch m = p.regex.match(text); m.hasMatch())
      return FillPattern(Tr(p.pattern), m.capturedTexts().mid(1)) + number;
  return text + number;
}

// The checks go from a whole word to a file name, then a byte count, then the attribute form,
// which returns the text itself when it does not match.
QString FieldValueText(const std::string& value) {
  const QString text = QString::fromStdString(value);
  if (IsWord(text, kFieldWords, std::size(kFieldWords))) return Tr(value.c_str());
  // mid(5) keeps the quotes: "file \"a.gif\"" fills %1 with "\"a.gif\"".
  if (text.startsWith(QStringLiteral("file \""))) return FillPattern(Tr("file %1"), {text.mid(5)});
  // For "12 bytes 0a0b" group 1 is "12" and group 2 " 0a0b", added untranslated; without a tail
  // group 2 is empty.
  static const QRegularExpression frame(QStringLiteral("^(\\d+) bytes( .*)?$"));
  if (const QRegularExpressionMatch m = frame.match(text); m.hasMatch())
    return FillPattern(Tr("%1 bytes"), {m.captured(1)}) + m.captured(2);
  return AttributesValue(text);
}

QString FieldChangeText(const FieldChange& change) {
  return FieldNameText(change.field) + QStringLiteral(": ") + FieldValueText(change.before) +
         QStringLiteral(" -> ") + FieldValueText(change.after);
}

// Lines that start with a space are value lines under a heading; every other line except the
// attributes line is a heading or fixed sentence translated whole.
QString SummaryLineText(const std::string& line) {
  const QString text = QString::fromStdString(line);
  // Headings and fixed lines are translations of their own.
  if (!text.startsWith(QLatin1Char(' ')) && !text.startsWith(QStringLiteral("Attributes: ")))
    return Tr(line.c_str());
  static const QString attributes = QStringLiteral("Attributes: ");
  // mid(12) hands "Lockable (0x41)" to AttributesValue.
  if (text.startsWith(attributes))
    return FillPattern(Tr("Attributes: %1"), {AttributesValue(text.mid(attributes.size()))});
  static const QRegularExpression frame(QStringLiteral("^  Frame of type (\\d+), (\\d+) bytes$"));
  if (const QRegularExpressionMatch m = frame.match(text); m.hasMatch())
    return QStringLiteral("  ") +
           FillPattern(Tr("Frame of type %1, %2 bytes"), {m.captured(1), m.captured(2)});
  // Only upper-case hex matches; the text after the colon is kept as the core wrote it.
  static const QRegularExpression code(QStringLiteral("^  Code (0x[0-9A-F]{2}): (.*)$"));
  if (const QRegularExpressionMatch m = code.match(text); m.hasMatch())
    return QStringLiteral("  ") + FillPattern(Tr("Code %1"), {m.captured(1)}) +
           QStringLiteral(": ") + m.captured(2);
  // "  LABEL: value"; a title's line ("  07 German: Wetter") is a value whole.
  const qsizetype colon = text.indexOf(QStringLiteral(": "));
  if (colon > 2 && IsWord(text.mid(2, colon - 2), kSummaryLabels, std::size(kSummaryLabels)))
    return QStringLiteral("  ") + Tr(text.mid(2, colon - 2).toUtf8().constData()) + text.mid(colon);
  // Any other indented line is shown unchanged.
  return text;
}

}  // namespace trellune::ui
