// A phone on a simulated USB cable: answers the command protocol byte for byte from a phone
// folder (docs/virtual-phone.md) — its seems, files, faults and restarts — so that the USB
// backend runs, whole, without hardware. A folder holding the file "usb-mode" with the word
// "modem" is a phone in modem mode until it is switched.
//
// Real phones differ in how they answer; each difference known is a switch of
// DeviceBehaviour, set by tests or by the folder's file "usb-behaviour" (one switch a line,
// docs/virtual-phone.md). Besides the folder's faults, tests can also make the device
// misbehave at the protocol level.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "phone_directory.h"
#include "usb_interfaces.h"
#include "usb_transport.h"

namespace trellune::phone::usb {

struct DeviceMisbehaviour {
  int wrongIdReplies = 0;             // replies to other packet ids sent before each right one
  int failureReplies = 0;             // replies whose result nibble says failure
  int shortReplies = 0;               // replies cut after their header
  int oversizedAnnouncements = 0;     // polls that announce a reply of 65,535 bytes
  bool neverAnswer = false;           // polls never announce a reply
  int transfersBeforeVanishing = -1;  // the device leaves the bus after this many transfers
  std::uint16_t replyIdBits = 0;      // OR-ed into the id of every reply
  std::size_t listReplyPadding = 0;   // zero bytes after the records of a file list reply
  std::size_t filesHidden = 0;  // the last files of a listing are counted, never listed
  int failedTransfers = 0;      // transfers that fail (a stall) while the phone stays on the bus
  std::size_t readShortBy = 0;  // a read's reply holds this many bytes fewer than it would
};

// How a phone answers where real phones differ.
struct DeviceBehaviour {
  // A read at or past the end of the file, or asking more than the file still holds, is
  // refused.
  bool strictReads = false;
  std::size_t listRecordSize = 268;  // bytes of one file list record (264, 268, 272 seen)
  // The count announces one file more than the list gives; the request for it is answered
  // with result 0x8 (data) and no payload at all.
  bool countOneTooMany = false;
  // An earlier run left a file open; an open is refused while a file is open.
  bool fileLeftOpen = false;
  std::uint16_t interfaceNumber = 8;  // the command interface
  bool shortPoll = false;             // the reply poll answers 4 bytes (count, size), not 8
  // A "P2k05" phone: the command interface has a bulk IN and a bulk OUT endpoint and takes
  // commands only there; control transfers to it are refused.
  bool p2k05 = false;
  // The command interface is not of class FF/03/FF: only its name ("Motorola Test
  // Command") tells it.
  bool namedInterface = false;

  // "strict-reads", "list-record-size N", "count-one-too-many", "file-left-open",
  // "interface N", "short-poll", "p2k05", "named-interface", one a line; '#' starts a comment. nullopt, with `why`, for
  // anything else.
  static std::optional<DeviceBehaviour> Parse(const std::string& text, std::string& why);
  // The switches that are not the default's, as Parse() reads them; empty for the default.
  std::string Describe() const;
};

class SimulatedPhoneDevice : public UsbTransport {
 public:
  explicit SimulatedPhoneDevice(std::filesystem::path dir);

  // Read from the folder's "usb-behaviour" at Start() when there is one.
  DeviceBehaviour behaviour;
  DeviceMisbehaviour misbehave;
  // Every command packet the device took, in order.
  std::vector<std::vector<std::uint8_t>> commands;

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

  // The phone's interfaces as its descriptors show them (the modem's left out).
  std::vector<InterfaceDescription> Interfaces() const;
  // The attribute word a file's list record carries (one per path, never 0).
  static std::uint16_t AttributeOf(const std::string& path);
  static constexpr std::uint8_t kBulkIn = 0x81;
  static constexpr std::uint8_t kBulkOut = 0x02;

  // Whether the phone holds a file open (one left by an earlier run included).
  bool HoldsOpenFile() const { return heldOpen_ || file_.has_value(); }

 private:
  bool Present();
  bool Transfer();  // counts a transfer; false once the device has left
  // Answers a command packet's content, queueing its reply (as a control reply).
  void Take(std::uint16_t id, std::uint16_t code, const std::vector<std::uint8_t>& args);
  // The reply payload of a command; its result in `result`.
  std::vector<std::uint8_t> Answer(std::uint16_t code, const std::vector<std::uint8_t>& args,
                                   std::uint8_t& result);
  std::vector<std::uint8_t> AnswerFile(const std::vector<std::uint8_t>& args, std::uint8_t& result);

  PhoneDirectory dir_;
  bool open_ = false;
  bool bulk_ = false;  // the open interface takes commands on its bulk endpoints
  bool gone_ = false;
  int restartProbes_ = 0;  // probes in which a restarting phone is off the bus
  std::deque<std::vector<std::uint8_t>> replies_;  // whole reply reads, waiting
  // The open file.
  std::optional<std::filesystem::path> file_;
  std::vector<std::uint8_t> content_;
  std::size_t position_ = 0;
  bool wrote_ = false;
  bool heldOpen_ = false;  // the file an earlier run left open
  std::vector<ListedFile> listing_;
  std::size_t listAt_ = 0;
};

}  // namespace trellune::phone::usb
