/*
 * Keeps two things the item dialog and the previews read from the phone outside the menu: the
 * installed MIDlet list, loaded from a local file, and a cache of picture bytes keyed by path. The
 * cache empties when the controller reports a change and no phone is connected. Both the picture
 * list and the picture reads go through the controller's runner, so each read blocks input while
 * the phone is read. DialogContext hands out lambdas that capture this, so this object must
 * outlive any context it returned.
 */
#include "phone/phone_services.h"

#include "common/user_prompts.h"
#include "io/file_io.h"
#include "phone/phone_controller.h"

namespace trellune::ui {

PhoneServices::PhoneServices(PhoneController& phone, UserPrompts& prompts, QWidget* window)
    : QObject(&phone), phone_(phone), prompts_(prompts), window_(window) {
  // Another phone, or none: its pictures are read again.
  connect(&phone_, &PhoneController::Changed, this, [this] {
    // Clearing only on disconnect keeps the cached pictures across changes that leave a phone
    // connected.
    if (!phone_.Connection().Connected()) pictures_.clear();
  });
}

void PhoneServices::LoadMidletList(const std::filesystem::path& file) {
  // The list is reset first, so a load that throws leaves an empty list marked not loaded rather
  // than the previous phone's list.
  midlets_ = {};
  midletListLoaded_ = false;
  try {
    JavaSlotsLoad load = LoadJavaSlots(file);
    midlets_ = load.slots;
    midletListLoaded_ = load.supported;
    if (load.message) prompts_.Show(window_, *load.message);
  } catch (const FileError& e) {
    phone_.ShowError(e.what());
  }
}

std::optional<QByteArray> PhoneServices::ReadPicture(const QString& path) {
  if (!phone_.Connection().Connected()) return std::nullopt;
  // A failed read is cached too, as nullopt, so a picture that cannot be read is not asked for
  // again during this connection.
  if (auto cached = pictures_.find(path); cached != pictures_.end()) return cached->second;
  std::optional<std::vector<std::uint8_t>> bytes;
  phone_.Runner().Run(
      [&] { bytes = phone_.Connection().Transfers().ReadFileQuietly(path.toStdString()); });
  std::optional<QByteArray> picture;
  if (bytes)
    picture = QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
  pictures_[path] = picture;
  return picture;
}

ItemDialogContext PhoneServices::DialogContext() {
  ItemDialogContext context;
  context.prompts = &prompts_;
  context.phoneConnected = phone_.Connection().Connected();
  context.midletListLoaded = midletListLoaded_;
  context.midlets = midlets_;
  context.pictureList = [this]() -> const std::vector<phone::P2kFileEntry>& {
    static const std::vector<phone::P2kFileEntry> none;
    if (!phone_.HasBackend()) return none;
    // The window may do without a volume's pictures: only what could be listed shows.
    if (phone_.Session().PictureList.empty())
      phone_.Runner().Run([this] { phone_.Connection().Transfers().RetrievePictureList(); });
    // The reference points into the session's list; while that list is empty, each call asks the
    // phone for it again.
    return phone_.Session().PictureList;
  };
  context.readPicture = [this](const QString& path) { return ReadPicture(path); };
  return context;
}

}  // namespace trellune::ui
