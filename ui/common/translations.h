// The window in the user's language: the program's own translation (built in) and Qt's for
// its standard dialogs and buttons, chosen by the locale. English, and locales with no
// translation, show the program's texts as written.
#pragma once

#include <QLocale>
#include <QString>

namespace trellune::ui {

// Installs the translations for `locale` into the running application; the language chosen
// ("ru"), or empty when the program's texts stay English.
QString InstallTranslations(const QLocale& locale);
// Takes them out again (tests switch languages).
void RemoveTranslations();
// The language of the program's translation in use ("ru"), or empty when the texts are
// English: what the window's other parts (the user guide) follow.
QString TranslationLanguage();

}  // namespace trellune::ui
