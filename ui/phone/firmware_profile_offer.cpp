/*
 * Listens for a phone being identified and at once applies the profile named by its firmware id.
 * Its messages and any missing-profile offer go through the phone's runner, so they wait until no
 * operation runs. The offer tells what the Default profile cannot check and, if accepted, starts
 * making a new profile.
 */
#include "phone/firmware_profile_offer.h"

#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "document/profile_commands.h"
#include "phone/phone_controller.h"

namespace trellune::ui {

FirmwareProfileOffer::FirmwareProfileOffer(const ControllerContext& context,
                                           ProfileCommands& profiles, PhoneController& phone)
    : QObject(&phone), context_(context), profiles_(profiles), phone_(phone) {
  connect(&phone_, &PhoneController::Identified, this, &FirmwareProfileOffer::PhoneIdentified);
}

void FirmwareProfileOffer::PhoneIdentified(const std::string& firmwareId) {
  const ProfileLoad load = profiles_.ApplyFirmwareProfile(firmwareId);
  // Shown once the identification has ended and the window takes input again.
  phone_.Runner().After([this, firmwareId, messages = load.messages, missing = load.missing] {
    for (const UserMessage& m : messages) context_.prompts.Show(context_.window, m);
    if (missing) OfferProfileFor(firmwareId);
  });
}

void FirmwareProfileOffer::OfferProfileFor(const std::string& firmwareId) {
  const QString folder = QString::fromStdString(profiles_.Folder().string());
  const int choice = context_.prompts.Choose(
      context_.window,
      {Tr("The phone's firmware is %1, and there is no profile %1.prf in %2. Until there is, the "
          "Default profile (all 147 kinds, 36-byte records) stands for the phone's dialect, and "
          "Save to phone can check a menu only against the record length of the menu the phone "
          "holds, not against the kinds the phone knows.\r\n\r\nCreate the profile now from "
          "the phone's firmware image (its CG1 file, *.bin or *.smg)?")
           .arg(QString::fromStdString(firmwareId), folder)
           .toStdString(),
       TR_NOOP("Missing profile"), MessageIcon::Question},
      {Tr("Create from firmware..."), Tr("Not now")});
  // Only the first answer acts; any other answer leaves things as they are.
  if (choice == 0) profiles_.CreateNew();
}

}  // namespace trellune::ui
