// What the window remembers from one run to the next, in the user's configuration folder
// (QSettings, ~/.config/trellune/trellune.conf): the recent files, where each file dialog
// was last used, and (kept by the window itself) its geometry, the docks and the view.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class QAction;
class QMenu;
class QWidget;

namespace trellune::ui {

class UserPrompts;

// A file dialog that starts where the user last chose a file in a dialog of the same `key`
// ("open", "compare", "firmware"), and remembers the folder chosen.
QString ChooseFileToOpen(UserPrompts& prompts, QWidget* owner, const QString& key,
                         const QString& title, const QString& filter);
// The same for a file to write; it proposes `proposed` (the open file) when given, else the
// name last saved under `key` in its folder.
QString ChooseFileToSave(UserPrompts& prompts, QWidget* owner, const QString& key,
                         const QString& title, const QString& filter, const QString& proposed);

// View > Display language as last chosen: the language the titles are shown in (1 when none
// or an unknown one was chosen).
std::uint8_t RememberedDisplayLanguage();
void RememberDisplayLanguage(std::uint8_t languageId);

// File > Open Recent: the last ten files opened or saved, newest first, and Clear.
class RecentFiles : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLimit = 10;
  explicit RecentFiles(QWidget* window);

  QMenu* Menu() const { return menu_; }
  QStringList Files() const;
  // Puts `path` first (once).
  void Add(const QString& path);
  void Remove(const QString& path);
  void Clear();

 Q_SIGNALS:
  void OpenRequested(const QString& path);

 private:
  void Store(const QStringList& files);
  void Rebuild();

  QMenu* menu_;
};

}  // namespace trellune::ui
