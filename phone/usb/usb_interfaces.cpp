/*
 * Picks the interface of a phone that takes commands from its interface descriptions, trying the
 * class triple before the name. It turns that interface's bulk endpoints into a CommandInterface.
 * It also names phone modes and parses vendor:product ids.
 */
#include "usb_interfaces.h"

#include <cctype>

namespace trellune::phone::usb {

const char* PhoneModeName(PhoneMode mode) {
  switch (mode) {
    case PhoneMode::Command:
      return "command";
    case PhoneMode::Modem:
      return "modem";
    default:
      return "absent";
  }
}

bool IsCommandInterfaceByClass(const InterfaceDescription& d) {
  return d.interfaceClass == kCommandClass && d.subclass == kCommandSubclass &&
         d.protocol == kCommandProtocol;
}

bool IsCommandInterfaceByName(const std::string& name) {
  // Matches only at the end of the string and is case-sensitive: "Motorola Test Command" matches,
  // "Test Commands" does not.
  static const std::string suffix = "Test Command";
  return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(),
                                                      suffix) == 0;
}

std::optional<ChosenInterface> ChooseCommandInterface(
    const std::vector<InterfaceDescription>& interfaces) {
  const InterfaceDescription* found = nullptr;
  for (const InterfaceDescription& d : interfaces)
    if (IsCommandInterfaceByClass(d)) {
      found = &d;
      break;
    }
  // The name is tried only when no interface matched by class, even if a named one comes earlier.
  if (!found)
    for (const InterfaceDescription& d : interfaces)
      if (IsCommandInterfaceByName(d.name)) {
        found = &d;
        break;
      }
  if (!found) return std::nullopt;
  ChosenInterface chosen;
  chosen.command.number = found->number;
  for (std::uint8_t address : found->bulkEndpoints) {
    // The first address in each direction wins: {0x81, 0x82, 0x02} gives in 0x81 and out 0x02.
    std::uint8_t& slot = address & 0x80 ? chosen.in : chosen.out;
    if (!slot) slot = address;
  }
  // Bulk only with a way in and a way out; anything else takes control transfers.
  chosen.command.bulk = chosen.in && chosen.out;
  // A lone direction is dropped, so in and out stay 0 unless bulk is set.
  if (!chosen.command.bulk) chosen.in = chosen.out = 0;
  chosen.command.bulkIn = chosen.in;
  chosen.command.bulkOut = chosen.out;
  return chosen;
}

std::optional<UsbDeviceId> ParseUsbDeviceId(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  auto hex = [](const std::string& part) -> std::optional<std::uint16_t> {
    // At most four hex digits, so the value always fits in 16 bits: "22b8:4902" gives 0x22B8 and
    // 0x4902.
    if (part.empty() || part.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (char c : part) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c))
                                        ? c - '0'
                                        : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return std::uint16_t(value);
  };
  const auto vendor = hex(text.substr(0, colon));
  // This is everything after the first colon, so a second colon fails the digit check.
  const auto product = hex(text.substr(colon + 1));
  if (!vendor || !product) return std::nullopt;
  return UsbDeviceId{*vendor, *product};
}

}  // namespace trellune::phone::usb
