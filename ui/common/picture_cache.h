// The phone's pictures as small images, for the tree's icons and the phone preview. A picture
// comes from the connected phone, else from a local picture folder the user may set (a copy
// of the phone's /a/mobile/picture: a phone path is looked for by its file name there), else
// nothing. Loading takes a phone transfer, so it never happens while a view paints: a view
// asks, gets nothing yet, and hears Loaded when the picture is there. An animated GIF shows
// its first frame.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace trellune::ui {

class PictureCache : public QObject {
  Q_OBJECT
 public:
  // `fromPhone` reads a picture's bytes from the connected phone (nothing without one).
  explicit PictureCache(std::function<std::optional<QByteArray>(const QString& path)> fromPhone,
                        QObject* parent = nullptr);

  // The picture of a phone path, when it is loaded; a null image otherwise (a load is then
  // asked for, and Loaded follows when one was found).
  QImage Picture(const QString& path);
  // The same, loaded now when it is not yet: for a picture drawn once, off screen.
  QImage PictureNow(const QString& path);
  void SetFolder(const QString& folder);
  const QString& Folder() const { return folder_; }
  // Pictures may have changed (another phone, another folder): they are loaded again.
  void Forget();

 Q_SIGNALS:
  void Loaded(const QString& path);

 private:
  void LoadPending();
  // A picture's image from the phone, else the folder; null when neither has it.
  QImage Load(const QString& path) const;

  std::function<std::optional<QByteArray>(const QString&)> fromPhone_;
  QString folder_;
  QHash<QString, QImage> images_;  // a null image: looked for, none found
  QStringList pending_;
  bool scheduled_ = false;
};

}  // namespace trellune::ui
