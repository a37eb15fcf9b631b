#include "common/picture_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>

#include "io/file_io.h"

namespace trellune::ui {
namespace {

// The phone's pictures move in transfers of at most 65,535 bytes; a copy of them is no larger.
constexpr std::size_t kPictureLimit = 1u << 20;

}  // namespace

PictureCache::PictureCache(std::function<std::optional<QByteArray>(const QString& path)> fromPhone,
                           QObject* parent)
    : QObject(parent), fromPhone_(std::move(fromPhone)) {}

QImage PictureCache::Picture(const QString& path) {
  if (path.isEmpty()) return {};
  if (auto found = images_.constFind(path); found != images_.constEnd()) return *found;
  if (!pending_.contains(path)) pending_.append(path);
  if (!scheduled_) {
    scheduled_ = true;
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

QImage PictureCache::PictureNow(const QString& path) {
  if (path.isEmpty()) return {};
  if (auto found = images_.constFind(path); found != images_.constEnd()) return *found;
  const QImage image = Load(path);
  images_.insert(path, image);
  return image;
}

void PictureCache::LoadPending() {
  scheduled_ = false;
  const QStringList paths = std::exchange(pending_, {});
  for (const QString& path : paths) {
    if (images_.contains(path)) continue;
    const QImage image = Load(path);
    images_.insert(path, image);
    if (!image.isNull()) Q_EMIT Loaded(path);
  }
}

QImage PictureCache::Load(const QString& path) const {
  std::optional<QByteArray> bytes = fromPhone_ ? fromPhone_(path) : std::nullopt;
  if (!bytes && !folder_.isEmpty()) {
    // Only a regular file of a picture's size is read: a named pipe or a device in the
    // folder must never stop the window. A picture that cannot be read shows as none.
    const QString file = QDir(folder_).filePath(QFileInfo(path).fileName());
    try {
      const std::vector<std::uint8_t> read = ReadWholeFile(file.toStdString(), kPictureLimit);
      bytes = QByteArray(reinterpret_cast<const char*>(read.data()), qsizetype(read.size()));
    } catch (const FileError&) {
    }
  }
  QImage image;
  if (bytes) {
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    image = reader.read();  // the first frame of an animation
  }
  return image;
}

}  // namespace trellune::ui
