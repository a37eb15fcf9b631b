// The user guide in the window's language: the language's own guide when the program has one
// (docs/user-guide.LANG.md), else the English guide with its headings translated.
#include "shell/help_window.h"

#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <memory>

#include "common/qt_text.h"
#include "common/translations.h"

using namespace trellune::ui;

namespace {

QString SourceFile(const QString& name) {
  QFile file(QStringLiteral(TRELLUNE_SOURCE_DIR "/docs/") + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The guide's text as the window's browser shows Markdown.
QString Shown(const QString& markdown) {
  QTextDocument document;
  document.setMarkdown(markdown);
  return document.toPlainText();
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void guideOfTheWindowsLanguage();
  void englishGuideWithTranslatedHeadingsForALanguageWithoutAGuide();
};

void HelpWindowTest::guideOfTheWindowsLanguage() {
  struct Case {
    const char* locale;    // the translation installed, as the program starts
    const char* language;  // the window's language given; nullptr: the installed one's
    const char* guide;     // the guide shown, whole, from docs/
  } cases[] = {
      {"ru_RU", nullptr, "user-guide.ru.md"},
      {"C", nullptr, "user-guide.md"},
      {"en_GB", nullptr, "user-guide.md"},
      {"de_DE", nullptr, "user-guide.md"},  // no translation at all
      {"C", "ru_RU", "user-guide.ru.md"},   // the language without its region
      {"C", "", "user-guide.md"},
  };
  for (const Case& c : cases) {
    InstallTranslations(QLocale(QString::fromLatin1(c.locale)));
    const QString language = c.language ? QString::fromLatin1(c.language) : TranslationLanguage();
    const QByteArray what =
        QStringLiteral("%1, language \"%2\"").arg(QString::fromLatin1(c.locale), language).toUtf8();
    const QString guide = SourceFile(QString::fromLatin1(c.guide));
    QVERIFY2(!guide.isEmpty(), c.guide);
    {
      // As F1 opens it (the window's own language), or for the language given.
      auto help = c.language ? std::make_unique<HelpWindow>(nullptr, language)
                             : std::make_unique<HelpWindow>(nullptr);
      QVERIFY2(help->Text()->toPlainText() == Shown(guide), what.constData());
      // The guide built into the program is the one in docs/.
      QVERIFY2(UserGuide(language) == guide, what.constData());
    }
    RemoveTranslations();
  }
}

// A language with a translation of the window but no guide of its own (here Russian's
// translation with a language named otherwise): the English text, the headings translated.
void HelpWindowTest::englishGuideWithTranslatedHeadingsForALanguageWithoutAGuide() {
  QCOMPARE(InstallTranslations(QLocale(QStringLiteral("ru_RU"))), QStringLiteral("ru"));
  HelpWindow help(nullptr, QStringLiteral("xx"));
  const QString text = help.Text()->toPlainText();
  QVERIFY(text.contains(QStringLiteral("Trellune edits mma_ucp, the file")));
  QVERIFY(!text.contains(QStringLiteral("Trellune \u0440\u0435\u0434\u0430\u043a\u0442")));
  int headings = 0;
  for (const QString& line : SourceFile(QStringLiteral("user-guide.md")).split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1Char('#'))) continue;
    const QString english = line.mid(line.indexOf(QLatin1Char(' ')) + 1).trimmed();
    const QString translated = Tr(english.toUtf8().constData());
    QVERIFY2(text.contains(translated), qPrintable(english));
    if (translated != english) {
      ++headings;
      QVERIFY2(!text.contains(QLatin1Char('\n') + english + QLatin1Char('\n')),
               qPrintable(english));
    }
  }
  QVERIFY(headings >= 15);  // the translated ones shown in Russian, none in English
  RemoveTranslations();
}

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
