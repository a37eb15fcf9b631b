/*
 * Ties one backend to the link and the transfers, which share the backend and the link's session.
 * With a null backend no link or transfers exist, so the methods here check api_ first.
 */
#include "phone_connection.h"

namespace trellune::phone {

PhoneConnection::PhoneConnection(std::unique_ptr<P2kApi> api, Sleeper& sleeper, Progress& progress,
                                 Hooks hooks)
    : api_(std::move(api)) {
  if (!api_) return;
  PhoneLinkHooks linkHooks;
  linkHooks.applyProfile = std::move(hooks.applyProfile);
  linkHooks.report = std::move(hooks.report);
  linkHooks.changed = std::move(hooks.changed);
  link_ = std::make_unique<PhoneLink>(*api_, sleeper, std::move(linkHooks));
  // Made after the link, because the transfers work on the link's session.
  transfers_ = std::make_unique<PhoneTransfers>(*api_, link_->Session(), sleeper, progress);
}

bool PhoneConnection::Start() {
  return api_ && link_->ConnectPhone();
}

void PhoneConnection::Poll() {
  if (api_) api_->Poll();
}

bool PhoneConnection::ModemPhoneWaiting() const {
  return api_ && api_->ModemPhonePresent() && !link_->Session().PhoneConnected;
}

bool PhoneConnection::SwitchToCommandMode(const std::function<void(const std::string&)>& caption,
                                          std::string& why) {
  if (!ModemPhoneWaiting()) return false;
  if (!api_->SwitchToCommandMode(caption)) {
    why = api_->LastError();
    return false;
  }
  // Polls once right after the switch, so the phone's return reaches the state callback at once.
  api_->Poll();
  return true;
}

PhoneIndicators PhoneConnection::Indicators(bool menuLoaded) const {
  if (!api_) return {};
  PhoneIndicators shown = link_->Indicators();
  // Saving needs both a phone that can be opened and a loaded menu.
  shown.SaveEnabled = shown.OpenEnabled && menuLoaded;
  if (ModemPhoneWaiting()) shown.StatusText = "Phone: modem mode ";
  return shown;
}

}  // namespace trellune::phone
