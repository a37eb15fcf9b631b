// A phone identified: the profile named after its firmware is applied (one step of the
// history), its messages are shown once the identification has ended, and when there is no
// such profile the user is told what that costs and offered to make it from the firmware.
#pragma once

#include <QObject>
#include <string>

#include "document/controller_context.h"

namespace trellune::ui {

class PhoneController;
class ProfileCommands;

class FirmwareProfileOffer : public QObject {
  Q_OBJECT
 public:
  FirmwareProfileOffer(const ControllerContext& context, ProfileCommands& profiles,
                       PhoneController& phone);

  // What the phone's arrival with `firmwareId` does.
  void PhoneIdentified(const std::string& firmwareId);
  // "Missing profile": which one was looked for, where, what it costs, and the way to make it.
  void OfferProfileFor(const std::string& firmwareId);

 private:
  ControllerContext context_;
  ProfileCommands& profiles_;
  PhoneController& phone_;
};

}  // namespace trellune::ui
