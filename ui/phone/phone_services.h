// What the window reads of the phone beside the menu: the list of installed MIDlets (read
// with the menu) and the phone's pictures, for the item dialog, the tree and the preview.
// A picture is read once per connection.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <filesystem>
#include <map>
#include <optional>

#include "item/item_properties_dialog.h"
#include "j2mest/java_slots.h"

class QWidget;

namespace trellune::ui {

class PhoneController;
class UserPrompts;

class PhoneServices : public QObject {
  Q_OBJECT
 public:
  PhoneServices(PhoneController& phone, UserPrompts& prompts, QWidget* window);

  // Reads the MIDlet list the phone gave (its local copy at `file`); what is wrong with it
  // is shown.
  void LoadMidletList(const std::filesystem::path& file);
  bool MidletListLoaded() const { return midletListLoaded_; }
  const JavaSlots& InstalledMidlets() const { return midlets_; }
  // What the item dialog needs of the phone, as it is now.
  ItemDialogContext DialogContext();
  // A picture's bytes from the connected phone, read once per connection; nothing without a
  // phone or when it cannot be read.
  std::optional<QByteArray> ReadPicture(const QString& path);

 private:
  PhoneController& phone_;
  UserPrompts& prompts_;
  QWidget* window_;
  JavaSlots midlets_;
  bool midletListLoaded_ = false;
  std::map<QString, std::optional<QByteArray>> pictures_;  // previews read this connection
};

}  // namespace trellune::ui
