// The one phone connection of a program, made the same way for the window and the command
// line: the backend (the phone on the USB cable, or a virtual phone), the link that follows
// the phone arriving, leaving and saying what it is, and the transfers over it. What a phone
// means for the menu (the profile its firmware names) is the caller's, through the hooks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "menu_upload.h"
#include "phone_link.h"
#include "transfers.h"

namespace trellune::phone {

class PhoneConnection {
 public:
  struct Hooks {
    std::function<void(const std::string& firmwareId)> applyProfile;
    std::function<void(const PhoneMessage&)> report;  // the link's own messages
    std::function<void()> changed;                    // connected, gone, identified
  };

  // `api` may be null: no backend, never a phone.
  PhoneConnection(std::unique_ptr<P2kApi> api, Sleeper& sleeper, Progress& progress, Hooks hooks);

  bool HasBackend() const { return api_ != nullptr; }
  // Starts the phone library (once); false after "Error initializing P2KAPI library".
  bool Start();
  // One look for a phone arriving or leaving.
  void Poll();
  bool Connected() const { return api_ && link_->Session().PhoneConnected; }
  bool Identified() const { return api_ && link_->Identified(); }
  // Counts the phone's arrivals (PhoneLink::Connection).
  unsigned Connection() const { return api_ ? link_->Connection() : 0; }
  // A phone on the cable that is still a modem: shown as such, switched on request.
  bool ModemPhoneWaiting() const;
  bool SwitchToCommandMode(const std::function<void(const std::string&)>& caption,
                           std::string& why);

  // What the window shows of the phone, for a menu loaded or not.
  PhoneIndicators Indicators(bool menuLoaded) const;
  const std::string& FirmwareId() const { return link_->PhoneFirmwareId(); }
  const std::string& Model() const { return link_->PhoneModel(); }
  const std::string& Firmware() const { return link_->PhoneFirmware(); }
  PhoneSession& Session() { return link_->Session(); }
  PhoneLink& Link() { return *link_; }
  PhoneTransfers& Transfers() { return *transfers_; }
  P2kApi& Api() { return *api_; }
  // Why the backend failed last, and a trace that could not be written (empty: none).
  std::string LastError() const { return api_ ? api_->LastError() : std::string(); }
  std::string TraceProblem() const { return api_ ? api_->TraceProblem() : std::string(); }

 private:
  std::unique_ptr<P2kApi> api_;
  std::unique_ptr<PhoneLink> link_;
  std::unique_ptr<PhoneTransfers> transfers_;
  PhoneSession noSession_;
};

}  // namespace trellune::phone
