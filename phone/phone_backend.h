// Choosing the phone backend from what the user named: "usb" for a phone on the USB cable,
// "replay:TRACE" for a recorded text trace played back as the phone, anything else for a
// virtual phone's folder.
#pragma once

#include <memory>
#include <string>

#include "p2k_api.h"

namespace trellune::phone {

inline constexpr const char* kUsbPhone = "usb";
inline constexpr const char* kReplayPrefix = "replay:";

struct PhoneChoice {
  std::string phone;     // "usb", "replay:TRACE" or a folder; empty: USB
  std::string usbTrace;  // a file every USB exchange is written to; empty: none
  // "text", "pcap" or "pcapng"; empty: by the trace's name (.pcap, .pcapng, else text).
  std::string usbTraceFormat;
  // "VID:PID" (hexadecimal): the phone is that USB device, of whatever vendor; empty: any
  // phone of vendor 22b8.
  std::string usbDevice;
};

// The backend for `choice`. The USB backend waits between reply polls with `sleeper`, which
// must outlive it. With TRELLUNE_USB_SIMULATE=DIR set, "usb" talks to a simulated phone
// answering from the phone folder DIR instead of the bus. Throws std::runtime_error when the
// trace file cannot be written, its format is not known, the USB device is not "VID:PID", or
// the trace to replay cannot be read.
std::unique_ptr<P2kApi> MakePhoneBackend(const PhoneChoice& choice, Sleeper& sleeper);

bool IsUsbChoice(const std::string& phone);

}  // namespace trellune::phone
