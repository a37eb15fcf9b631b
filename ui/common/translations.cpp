/*
 * Keeps the program's translator and Qt's in function-local statics, so each stays alive and
 * installed until RemoveTranslations takes it out. Every install starts by removing the pair from
 * before, so languages can be switched repeatedly. The program's translation comes from the
 * built-in ":/i18n" resources and Qt's from Qt's own translations folder.
 */
#include "common/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace trellune::ui {
namespace {

std::unique_ptr<QTranslator>& Own() {
  static std::unique_ptr<QTranslator> own;
  return own;
}

std::unique_ptr<QTranslator>& Qt() {
  static std::unique_ptr<QTranslator> qt;
  return qt;
}

}  // namespace

QString InstallTranslations(const QLocale& locale) {
  RemoveTranslations();
  auto own = std::make_unique<QTranslator>();
  // The locale's languages in the user's order ("ru-RU", "ru", ...): the first one the program
  // has a translation for.
  if (!own->load(locale, QStringLiteral("trellune"), QStringLiteral("_"), QStringLiteral(":/i18n")))
    return {};
  const QString language = own->language();
  // Installed before being moved into Own(); moving the unique_ptr does not move the translator,
  // so the installed pointer stays valid.
  QCoreApplication::installTranslator(own.get());
  Own() = std::move(own);
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt.get());
    Qt() = std::move(qt);
  }
  return language;
}

QString TranslationLanguage() {
  return Own() ? Own()->language() : QString();
}

void RemoveTranslations() {
  for (auto* t : {&Own(), &Qt()})
    if (*t) {
      // Removed from the application before it is deleted, so the application never holds a
      // deleted translator.
      QCoreApplication::removeTranslator(t->get());
      t->reset();
    }
}

}  // namespace trellune::ui
