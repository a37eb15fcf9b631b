/*
 * Builds the backend a PhoneChoice names: a virtual phone for a folder name, otherwise a UsbPhone
 * over a transport taken, in this order, from a trace to replay, the simulated phone the
 * environment names, or the USB bus. A trace file, when asked for, wraps whichever transport was
 * chosen, so replays and simulations are traced too.
 */
#include "phone_backend.h"

#include <cstdlib>
#include <stdexcept>

#include "libusb_transport.h"
#include "simulated_device.h"
#include "usb_phone.h"
#include "usb_replay.h"
#include "usb_capture.h"
#include "usb_interfaces.h"
#include "virtual_phone.h"

namespace trellune::phone {

bool IsUsbChoice(const std::string& phone) {
  return phone.empty() || phone == kUsbPhone;
}

std::unique_ptr<P2kApi> MakePhoneBackend(const PhoneChoice& choice, Sleeper& sleeper) {
  const bool replay = choice.phone.starts_with(kReplayPrefix);
  if (!replay && !IsUsbChoice(choice.phone)) return std::make_unique<VirtualPhone>(choice.phone);
  std::optional<usb::UsbDeviceId> device;
  // The id is parsed only when one is given; a bad one throws before any transport is made.
  if (!choice.usbDevice.empty() && !(device = usb::ParseUsbDeviceId(choice.usbDevice)))
    throw std::runtime_error("\"" + choice.usbDevice +
                             "\" is no USB device: give its vendor and product id as VID:PID "
                             "in hexadecimal (lsusb shows them), e.g. 22b8:4902");
  std::unique_ptr<usb::UsbTransport> transport;
  const char* simulated = std::getenv("TRELLUNE_USB_SIMULATE");
  if (replay)
    transport = std::make_unique<usb::ReplayTransport>(
        choice.phone.substr(std::string_view(kReplayPrefix).size()));
  else if (simulated && *simulated)
    transport = std::make_unique<usb::SimulatedPhoneDevice>(simulated);
  else
    transport = std::make_unique<usb::LibusbTransport>(device);
  if (!choice.usbTrace.empty()) {
    std::optional<usb::TraceFormat> format = usb::TraceFormatForPath(choice.usbTrace);
    // An explicit format name wins over the one taken from the trace's name, e.g. usbTraceFormat
    // "text" for a trace.pcap.
    if (!choice.usbTraceFormat.empty() && !(format = usb::TraceFormatNamed(choice.usbTraceFormat)))
      throw std::runtime_error("\"" + choice.usbTraceFormat +
                               "\" is no trace format: give text, pcap or pcapng");
    transport = usb::MakeTraceTransport(std::move(transport), choice.usbTrace, *format);
  }
  return std::make_unique<usb::UsbPhone>(std::move(transport), sleeper);
}

}  // namespace trellune::phone
