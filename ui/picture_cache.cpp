/*
 * Hands out a phone menu's pictures by path, loading them lazily: Picture answers from the cache
 * at once and otherwise queues the path, and a zero-delay timer later loads every queued path in
 * one pass, first through the phone callback and then from a file of the same name in the chosen
 * folder. Each load is cached, even a failed one, and Loaded is emitted only for an image that
 * decoded. SetFolder and Forget empty the cache and emit Loaded for each path it held, so viewers
 * ask again.
 */
#include "picture_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>

namespace trellune::ui {

PictureCache::PictureCache(std::function<std::optional<QByteArray>(const QString& path)> fromPhone,
                           QObject* parent)
    : QObject(parent), fromPhone_(std::move(fromPhone)) {}

QImage PictureCache::Picture(const QString& path) {
  if (path.isEmpty()) return {};
  // A cached null image is returned too, so a path that failed to load is not tried again until
  // Forget.
  if (auto found = images_.constFind(path); found != images_.constEnd()) return *found;
  if (!pending_.contains(path)) pending_.append(path);
  if (!scheduled_) {
    scheduled_ = true;
    // Requests made within one pass of the event loop share one LoadPending.
    QTimer::singleShot(0, this, &PictureCache::LoadPending);
  }
  return {};
}

void PictureCache::SetFolder(const QString& folder) {
  folder_ = folder;
  Forget();
}

void PictureCache::Forget() {
  const QStringList known = images_.keys();
  images_.clear();
  for (const QString& path : known) Q_EMIT Loaded(path);  // asked for again, loaded afresh
}

void PictureCache::LoadPending() {
  scheduled_ = false;
  // The queue is emptied before loading, so a Picture call made meanwhile queues anew and
  // schedules its own pass.
  const QStringList paths = std::exchange(pending_, {});
  for (const QString& path : paths) {
    std::optional<QByteArray> bytes = fromPhone_ ? fromPhone_(path) : std::nullopt;
    if (!bytes && !folder_.isEmpty()) {
      // Only the path's file name is looked up in the folder; its directories are dropped.
      QFile file(QDir(folder_).filePath(QFileInfo(path).fileName()));
      // At most 1 << 20 bytes (1 MiB) are read.
      if (file.open(QIODevice::ReadOnly)) bytes = file.read(1 << 20);
    }
    QImage image;
    if (bytes) {
      QBuffer buffer(&*bytes);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer);
      image = reader.read();  // the first frame of an animation
    }
    // Stored even when null, which marks the path as tried.
    images_.insert(path, image);
    if (!image.isNull()) Q_EMIT Loaded(path);
  }
}

}  // namespace trellune::ui
