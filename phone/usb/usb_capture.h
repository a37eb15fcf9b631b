// Writes the exchange with the phone as a packet capture that Wireshark and tshark read as USB
// traffic, the way Linux's usbmon would have recorded it: link type LINKTYPE_USB_LINUX_MMAPPED
// (220), each packet a 64-byte usbmon header followed by the bytes the transfer carried.
//
// Every transfer becomes two packets with the same URB id: its submission ('S'), written
// before the transfer starts, and its completion ('C'), written when it returns. Control
// transfers go to endpoint 0x00 (OUT) or 0x80 (IN) with their setup packet in the
// submission's header; a bulk phone's transfers go to endpoint 0x02 (OUT) or 0x81 (IN): the
// transport tells only that commands use the interface's bulk endpoints, not their
// addresses, so these stand for them whatever the phone's descriptors say. OUT data rides in
// the submission, IN data in the completion. A completion's status is 0, or -EIO for a
// transfer that failed (the transport does not tell why). Opening, probing, closing and the
// mode switch are no transfers on the command interface and leave no packets.
//
// The pcap format is written by libpcap; pcapng, which libpcap cannot write, by this file
// (one Section Header, one Interface Description and an Enhanced Packet block per packet).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "usb_transport.h"

namespace trellune::phone::usb {

enum class TraceFormat { Text, Pcap, Pcapng };

// "text", "pcap", "pcapng"; nullopt for anything else.
std::optional<TraceFormat> TraceFormatNamed(const std::string& name);
// Pcap for a path ending in ".pcap", Pcapng for ".pcapng" (in any case), Text otherwise.
TraceFormat TraceFormatForPath(const std::string& path);

class CaptureTransport : public UsbTransport {
 public:
  // `format` is Pcap or Pcapng (std::invalid_argument otherwise). Throws std::runtime_error
  // ("Cannot write the USB trace PATH: REASON") when the file cannot be written: its header
  // is flushed at once, so a full disk or /dev/full is found here.
  CaptureTransport(std::unique_ptr<UsbTransport> inner, const std::string& path,
                   TraceFormat format);
  ~CaptureTransport() override;

  bool Start(std::string& why) override { return inner_->Start(why); }
  PhoneMode Probe() override { return inner_->Probe(); }
  std::optional<CommandInterface> Open(std::string& why) override;
  void Close() override { inner_->Close(); }
  int ControlOut(const ControlRequest& request, const std::uint8_t* data,
                 std::size_t size) override;
  int ControlIn(const ControlRequest& request, std::uint8_t* data, std::size_t size) override;
  int BulkOut(const std::uint8_t* data, std::size_t size) override;
  int BulkIn(std::uint8_t* data, std::size_t size) override;
  bool SendModeSwitch(std::string& why) override { return inner_->SendModeSwitch(why); }
  // "Cannot write the USB trace PATH: REASON" once a write to it failed; no packet is written
  // after that.
  std::string Problem() const override { return problem_; }

 private:
  class Writer;
  struct Urb;
  Urb Submit(std::uint8_t type, std::uint8_t endpoint, const ControlRequest* setup,
             std::size_t size, const std::uint8_t* out);
  void Complete(const Urb& urb, int moved, const std::uint8_t* in);
  void Record(const std::vector<std::uint8_t>& packet);

  std::unique_ptr<UsbTransport> inner_;
  std::unique_ptr<Writer> writer_;
  std::uint64_t nextUrbId_ = 1;
  std::uint8_t bulkIn_ = 0x81;  // the opened interface's endpoints
  std::uint8_t bulkOut_ = 0x02;
  std::string problem_;
};

// `inner` traced to `path`: a TracingTransport for Text, a CaptureTransport otherwise. Throws
// as their constructors do.
std::unique_ptr<UsbTransport> MakeTraceTransport(std::unique_ptr<UsbTransport> inner,
                                                 const std::string& path, TraceFormat format);

}  // namespace trellune::phone::usb
