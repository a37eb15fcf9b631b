// Which interface of a phone takes commands. Phones describe it as vendor class 0xFF,
// subclass 0x03, protocol 0xFF, or name it "... Test Command" ("Motorola Test Command"), and
// not always at the same interface number. An interface without endpoints takes commands as
// control transfers on endpoint 0; later phones ("P2k05") give it a bulk IN and a bulk OUT
// endpoint, and take them there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "usb_transport.h"

namespace trellune::phone::usb {

struct InterfaceDescription {
  std::uint8_t number = 0;
  std::uint8_t interfaceClass = 0;
  std::uint8_t subclass = 0;
  std::uint8_t protocol = 0;
  std::string name;  // the interface's string, empty when it has none (or was not read)
  std::vector<std::uint8_t> bulkEndpoints;  // addresses; bit 7 set: IN
};

struct ChosenInterface {
  CommandInterface command;
  std::uint8_t in = 0;   // bulk endpoints, when command.bulk
  std::uint8_t out = 0;
};

bool IsCommandInterfaceByClass(const InterfaceDescription& d);
bool IsCommandInterfaceByName(const std::string& name);

// The first command interface among `interfaces` (by class, else by name); nullopt when there
// is none.
std::optional<ChosenInterface> ChooseCommandInterface(
    const std::vector<InterfaceDescription>& interfaces);

// "22b8:4902" as a vendor and product id; nullopt for anything else.
struct UsbDeviceId {
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  bool operator==(const UsbDeviceId&) const = default;
};
std::optional<UsbDeviceId> ParseUsbDeviceId(const std::string& text);

}  // namespace trellune::phone::usb
