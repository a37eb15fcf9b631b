/*
 * Keeps what the window remembers in QSettings: the display language, each dialog key's last
 * folder and file name, and the recent files. The file choosers ask UserPrompts with a start taken
 * from the key's remembered folder while it still exists, and each non-empty choice writes the
 * folder and name back. RecentFiles keeps no list of its own: Files reads the settings each time,
 * and every change goes through Store, which writes the list and then rebuilds the menu, so the
 * menu always shows what is stored. Each entry emits OpenRequested with its stored path.
 */
#include "common/remembered.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "itemdata/language_table.h"

namespace trellune::ui {

// Missing, non-numeric or out-of-range values give 1: with nothing stored the default is 1, and a
// stored 0 or kLanguageCount + 1 also becomes 1.
std::uint8_t RememberedDisplayLanguage() {
  const int remembered = QSettings().value(QStringLiteral("view/language"), 1).toInt();
  return std::uint8_t(remembered >= 1 && remembered <= int(kLanguageCount) ? remembered : 1);
}

// The range is not checked here; RememberedDisplayLanguage checks it when reading.
void RememberDisplayLanguage(std::uint8_t languageId) {
  QSettings().setValue(QStringLiteral("view/language"), int(languageId));
}
namespace {

// The recent files are stored as one string list, newest first.
const QString kRecentKey = QStringLiteral("recent/files");

// Settings key per dialog key, e.g. "open" gives "dialogs/open/folder"; NameKey gives
// "dialogs/open/name".
QString FolderKey(const QString& key) {
  return QStringLiteral("dialogs/") + key + QStringLiteral("/folder");
}

QString NameKey(const QString& key) {
  return QStringLiteral("dialogs/") + key + QStringLiteral("/name");
}

// A remembered folder that is gone is no place to start: the dialog starts in the working
// folder instead.
QString ExistingFolder(const QString& key) {
  const QString folder = QSettings().value(FolderKey(key)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// The folder and the bare name are kept apart: "/home/me/e398/menu.bin" stores "/home/me/e398" and
// "menu.bin", so the save dialog can put the name back into the folder.
void Remember(const QString& key, const QString& chosen) {
  const QFileInfo file(chosen);
  QSettings settings;
  settings.setValue(FolderKey(key), file.absolutePath());
  settings.setValue(NameKey(key), file.fileName());
}

}  // namespace

QString ChooseFileToOpen(UserPrompts& prompts, QWidget* owner, const QString& key,
                         const QString& title, const QString& filter) {
  // An empty start, when nothing is remembered or the folder is gone, opens the dialog in the
  // working folder.
  const QString chosen = prompts.OpenFileName(owner, title, filter, ExistingFolder(key));
  // A cancelled dialog returns empty and leaves the remembered folder and name as they were.
  if (!chosen.isEmpty()) Remember(key, chosen);
  return chosen;
}

QString ChooseFileToSave(UserPrompts& prompts, QWidget* owner, const QString& key,
                         const QString& title, const QString& filter, const QString& proposed) {
  QString start = proposed;
  // Without a proposal, the last saved name is joined to its folder ("/home/me" and "menu.bin"
  // give "/home/me/menu.bin"); if the folder is gone, only the name is proposed.
  if (start.isEmpty()) {
    const QString folder = ExistingFolder(key);
    const QString name = QSettings().value(NameKey(key)).toString();
    start = folder.isEmpty() ? name : QDir(folder).filePath(name);
  }
  const QString chosen = prompts.SaveFileName(owner, title, filter, start);
  if (!chosen.isEmpty()) Remember(key, chosen);
  return chosen;
}

// Both the menu and this object are children of the window, so they are deleted with it.
RecentFiles::RecentFiles(QWidget* window)
    : QObject(window), menu_(new QMenu(Tr("Open Rec&ent"), window)) {
  menu_->setObjectName(QStringLiteral("FileRecent1"));
  Rebuild();
}

QStringList RecentFiles::Files() const {
  return QSettings().value(kRecentKey).toStringList();
}

// Making the path absolute lets a relative and an absolute path to the same file count once;
// removeAll then prepend moves an existing entry to the front, and mid drops whatever lies past
// the tenth.
void RecentFiles::Add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList files = Files();
  files.removeAll(absolute);
  files.prepend(absolute);
  Store(files.mid(0, kLimit));
}

// The path must match a stored entry exactly; Add stores absolute paths.
void RecentFiles::Remove(const QString& path) {
  QStringList files = Files();
  files.removeAll(path);
  Store(files);
}

void RecentFiles::Clear() {
  Store({});
}

void RecentFiles::Store(const QStringList& files) {
  QSettings().setValue(kRecentKey, files);
  Rebuild();
}

void RecentFiles::Rebuild() {
  // The entry chosen may be what asked for this (a file that is gone leaves the list): the
  // old entries go once its signal has returned.
  for (QAction* a : menu_->actions()) {
    menu_->removeAction(a);
    // addAction makes the menu the action's parent; an action with another parent is only taken
    // out of the menu and is left to its owner.
    if (a->parent() == menu_) a->deleteLater();
  }
  const QStringList files = Files();
  // Entries are numbered from 1; only 1 to 9 get the "&" mnemonic, so a tenth entry shows "10"
  // with none.
  int number = 0;
  for (const QString& path : files) {
    ++number;
    // "&1 mma_ucp  (/home/me/phones/e398)": the number is the entry's mnemonic; the folder
    // tells apart the many files that share the name mma_ucp.
    const QFileInfo file(path);
    // Each "&" in the name and folder is doubled so it shows as itself instead of becoming a
    // mnemonic.
    QString text = QStringLiteral("%1%2 %3  (%4)")
                       .arg(number < 10 ? QStringLiteral("&") : QString())
                       .arg(number)
                       .arg(file.fileName().replace(QLatin1Char('&'), QStringLiteral("&&")),
                            QDir::toNativeSeparators(file.absolutePath())
                                .replace(QLatin1Char('&'), QStringLiteral("&&")));
    QAction* a = menu_->addAction(text);
    a->setData(path);
    a->setStatusTip(path);
    // The path is captured by value, so the connection still holds it after later rebuilds replace
    // the list.
    connect(a, &QAction::triggered, this, [this, path] { Q_EMIT OpenRequested(path); });
  }
  menu_->addSeparator();
  QAction* clear = menu_->addAction(Tr("&Clear list"), this, &RecentFiles::Clear);
  clear->setObjectName(QStringLiteral("FileRecentClear"));
  // Clear is offered only while there is something to clear.
  clear->setEnabled(!files.isEmpty());
  menu_->setEnabled(true);
}

}  // namespace trellune::ui
