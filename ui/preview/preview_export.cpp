/*
 * Draws the "As the phone" screen of a menu file into a PNG without a window. It reads the menu
 * over the default profile, loads the phone models and picks the named or usual model. It then
 * finds the requested folder, fills a ModelScreenInput for DrawModelScreen, encodes the image in
 * memory and writes the file. Each failure returns its message as text, and success returns an
 * empty string.
 */
#include "preview/preview_export.h"

#include <QBuffer>
#include <QImage>

#include "common/picture_cache.h"
#include "io/file_io.h"
#include "mma/item_view.h"
#include "mma/menu_json.h"
#include "mma/menu_source.h"
#include "preview/model_screen.h"
#include "profiles/phone_models.h"
#include "profiles/profiles.h"

namespace trellune::ui {
namespace {

// The folder a path names: its steps are the items' names as the tree shows them (or their
// kinds, or English titles), from the main menu; "Menu Root" may lead.
const MenuNode* FindFolder(const MenuDocument& doc, const std::string& path) {
  // The walk starts at the main menu and follows one child per slash-separated step. Empty steps
  // from doubled, leading or trailing slashes are skipped, and a step with no matching child ends
  // the walk with null. For "Menu Root/Games", the first step is skipped and "Games" is looked up
  // among the root's children.
  const MenuNode* at = doc.Tree.MenuRoot();
  std::size_t from = 0;
  bool first = true;
  while (at && from <= path.size()) {
    const std::size_t slash = path.find('/', from);
    const std::string step =
        path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    // Past the last slash, from goes beyond the end, so the loop stops after the final step.
    from = slash == std::string::npos ? path.size() + 1 : slash + 1;
    if (step.empty()) continue;
    if (first && (step == "Menu Root" || step == at->Text)) {
      first = false;
      continue;
    }
    first = false;
    const MenuNode* next = nullptr;
    for (const auto& child : at->Children)
      if (child->Text == step || child->Item.Name == step || ItemTitle(doc, *child, 1) == step) {
        next = child.get();
        break;
      }
    at = next;
  }
  return at;
}

}  // namespace

std::string ExportPreview(const PreviewExport& request, std::vector<std::string>& warnings) {
  std::error_code same;
  // The error_code form does not throw; when the PNG does not exist yet it returns false and the
  // export goes on. Only a PNG path that is the menu file itself is refused.
  if (std::filesystem::equivalent(request.menu, request.png, same))
    return "Cannot write " + request.png.string() + ": it is the menu being drawn";
  MenuDocument doc;
  // The profile goes in before the file is read.
  ApplyDefaultProfile(doc);
  try {
    ReadAnyMenuFile(request.menu, doc);  // the picture shows the menu as it was read
  } catch (const std::exception& e) {
    return e.what();
  }
  const PhoneModels models = LoadPhoneModels(request.appDir);
  for (const UserMessage& warning : models.warnings) warnings.push_back(warning.text);
  // The usual model is used unless a name is given. An unknown name fails, listing every known
  // model.
  PhoneModel model = UsualPhoneModel(models);
  if (!request.model.empty()) {
    const PhoneModel* named = FindPhoneModel(models, request.model);
    if (!named) {
      std::string known;
      for (const PhoneModel& m : models.models) known += (known.empty() ? "" : ", ") + m.name;
      return "There is no phone model " + request.model + "; the models known are " + known;
    }
    model = *named;
  }
  ModelScreenInput input;
  input.doc = &doc;
  input.idle = request.idle;
  const MenuNode* folder = doc.Tree.MenuRoot();
  if (!request.folder.empty()) {
    folder = FindFolder(doc, request.folder);
    // A folder must exist and hold entries; an item path that names a leaf is refused too.
    if (!folder || !folder->HasChildren()) return "The menu has no folder " + request.folder;
  }
  input.screen = ScreenFor(doc, folder);
  input.highlighted = folder;
  PictureCache pictures(nullptr);
  if (!request.pictures.empty())
    pictures.SetFolder(QString::fromStdString(request.pictures.string()));
  // The callback asks the cache with PictureNow, where the window uses Picture.
  input.picture = [&](const QString& path) { return pictures.PictureNow(path); };
  const QImage image = DrawModelScreen(model, input);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The PNG is built in memory first, so nothing is written when encoding fails.
  if (!image.save(&buffer, "PNG")) return "Cannot draw the picture as PNG";
  try {
    WriteFileAtomically(
        request.png,
        std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), std::size_t(png.size())));
  } catch (const FileError& e) {
    return e.what();
  }
  return {};
}

}  // namespace trellune::ui
