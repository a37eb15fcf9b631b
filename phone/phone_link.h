// The phone link: starts the phone library, follows the phone arriving and leaving, and
// identifies an arriving phone from two seem records (model name, firmware version). What the
// firmware means for the menu (its profile) is up to the caller's callback.
#pragma once

#include <string>
#include <vector>

#include "p2k_api.h"

namespace trellune::phone {

constexpr int kSeemModel = 0x0117;
constexpr int kSeemVersion = 0x02D2;
constexpr int kIdentifyAttempts = 20;  // 500 ms apart: about ten seconds
constexpr int kIdentifyPauseMs = 500;
inline constexpr std::string_view kNoPhoneStatus = "Phone: None ";

// What the phone lists and flags hold while a phone is connected.
struct PhoneSession {
  std::vector<P2kFileEntry> PhoneFileList;  // all files of volume "a", from the last phone open
  std::vector<P2kFileEntry> PictureList;    // the GIF files of every volume but "b"
  std::vector<char> PhoneVolumes;           // empty: not known yet
  bool PhoneConnected = false;
  bool PhoneIdle = true;
  bool SavedToPhone = false;
};

// What the window shows of the phone.
struct PhoneIndicators {
  std::string StatusText = std::string(kNoPhoneStatus);  // second status panel
  bool IndicatorGreen = false;                           // Shape1: lime while connected
  bool OpenEnabled = false;                              // "Open from phone"
  bool SaveEnabled = false;     // "Save to phone": with a menu loaded (PhoneConnection)
  bool RestartEnabled = false;  // "Restart Phone"
};

struct PhoneLinkHooks {
  std::function<void(const std::string& firmwareId)> applyProfile;  // LoadProfile(firmware id)
  std::function<void(const PhoneMessage&)> report;                  // an error message box
  std::function<void()> changed;                                    // indicators changed
};

class PhoneLink {
 public:
  PhoneLink(P2kApi& api, Sleeper& sleeper, PhoneLinkHooks hooks);

  // Starts the library once; "Error initializing P2KAPI library" when it cannot.
  bool ConnectPhone();
  // The library's state callback: non-zero when a phone is connected.
  void OnPhoneState(int connected);

  PhoneSession& Session() { return session_; }
  const PhoneIndicators& Indicators() const { return indicators_; }
  const std::string& PhoneFirmwareId() const { return firmwareId_; }
  // The whole firmware version ("R3443H1_G_0A.65.45R"); PhoneFirmwareId is its first part.
  const std::string& PhoneFirmware() const { return firmware_; }
  // The model name the phone gave ("E398"); empty until it is identified.
  const std::string& PhoneModel() const { return model_; }
  bool Identified() const { return identified_; }
  // How many times a phone arrived: a phone that went and came back, or another phone in its
  // place, is another connection, whatever it says it is.
  unsigned Connection() const { return connections_; }

  // The texts identification builds from the two seem records (10,000-byte buffers).
  static std::string ModelName(const std::uint8_t* seem, std::size_t size);
  static std::string FirmwareVersion(const std::uint8_t* seem, std::size_t size);

 private:
  void Identify();
  void Report(const std::string& text);

  P2kApi& api_;
  Sleeper& sleeper_;
  PhoneLinkHooks hooks_;
  PhoneSession session_;
  PhoneIndicators indicators_;
  std::string firmwareId_;
  std::string firmware_;
  std::string model_;
  bool identified_ = false;
  bool started_ = false;
  unsigned connections_ = 0;
};

}  // namespace trellune::phone
