// Phones on the real USB bus, through libusb-1.0. The phone is found by its vendor id (or the
// vendor and product id the user named) and by its interfaces: the command interface (see
// usb_interfaces.h) when it takes commands, a CDC modem interface when it is still a modem.
// Kernel drivers (cdc_acm) are detached while an interface is claimed.
#pragma once

#include <map>
#include <optional>

#include "usb_interfaces.h"
#include "usb_transport.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

namespace trellune::phone::usb {

class LibusbTransport : public UsbTransport {
 public:
  // Phones of vendor 22b8, or only the device `device` when given.
  explicit LibusbTransport(std::optional<UsbDeviceId> device = std::nullopt) : device_(device) {}
  ~LibusbTransport() override;
  LibusbTransport(const LibusbTransport&) = delete;
  LibusbTransport& operator=(const LibusbTransport&) = delete;

  bool Start(std::string& why) override;
  PhoneMode Probe() override;
  std::optional<CommandInterface> Open(std::string& why) override;
  void Close() override;
  int ControlOut(const ControlRequest& request, const std::uint8_t* data,
                 std::size_t size) override;
  int ControlIn(const ControlRequest& request, std::uint8_t* data, std::size_t size) override;
  int BulkOut(const std::uint8_t* data, std::size_t size) override;
  int BulkIn(std::uint8_t* data, std::size_t size) override;
  bool SendModeSwitch(std::string& why) override;

 private:
  // The first phone in `mode` on the bus (referenced; the caller unrefs it), with the
  // interface that makes it so.
  libusb_device* Find(PhoneMode mode, ChosenInterface& chosen);
  bool Ours(libusb_device* device) const;
  // The device's interfaces; their names are read (once per device on the bus) only when
  // no interface is a command interface by its class.
  std::vector<InterfaceDescription> Describe(libusb_device* device);

  std::optional<UsbDeviceId> device_;
  libusb_context* context_ = nullptr;
  libusb_device_handle* handle_ = nullptr;
  int claimed_ = -1;
  ChosenInterface opened_;
  // Interface names by bus, address and string index.
  std::map<std::uint32_t, std::string> names_;
};

}  // namespace trellune::phone::usb
