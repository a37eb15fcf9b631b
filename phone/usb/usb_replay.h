// Plays a phone back from a USB trace (usb_trace.h), so that what a user's phone said can be
// given to the program again, here, without the phone: each request the program makes is
// answered with what the recording holds at that point, in order.
//
// What must be equal and what may differ:
// - START, OPEN, CLOSE and MODE-SWITCH come when the recording has them, and answer as
//   recorded ("OPEN failed: ..." fails with its reason). A CLOSE once the recording is over
//   is let be: the program lets go of the phone as it ends.
// - PROBE lines are written only when the phone changed, so a probe takes the recording's
//   next PROBE line when that is what comes next, and otherwise answers what the last one said.
// - A transfer must be the recording's next exchange, of the same kind (OUT, IN, BULK-OUT,
//   BULK-IN), with the same request fields, length and bytes sent. Bytes 0-1 of a command
//   packet, its packet id, are not compared: the program's counter need not start where the
//   recorded one did. The replies given back carry ids moved by the same distance, so each
//   still answers the command it answered in the recording (its bits 12-15 as recorded).
// - How often the phone answered a reply poll with nothing (IN C1 00, 2 bytes or fewer) is not
//   compared: those polls are passed over, and the program's poll gets the recording's next
//   poll that held a reply. Where the recording polls no more (its program gave up waiting),
//   the program's poll is answered with nothing.
// The first request that differs ends the replay: every transfer fails from then on, the
// phone is gone for a probe, and Problem() says what the program sent and what the recording
// holds there. Timestamps are not looked at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "usb_transport.h"

namespace trellune::phone::usb {

class ReplayTransport : public UsbTransport {
 public:
  // The largest trace read: more than hours of exchanges.
  static constexpr std::size_t kMaxTraceBytes = 64u << 20;

  // Reads the whole trace at once. Throws std::runtime_error naming the file when it cannot
  // be read, and the line as well when a line is not one a trace holds.
  explicit ReplayTransport(const std::filesystem::path& trace);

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

  // Empty while the program does what the recording did; once it does not:
  //   "The replay of FILE ends: the program sent OUT 41 02 0000 0008 len=1040 | 00 0D 00 4A
  //    ... at byte 457: 4C 01 ..., where line 44 of the recording has OUT 41 02 0000 0008
  //    len=1040 | 00 0D 00 4A ... at byte 457: 4E 01 ..."
  // or "The replay of FILE ends: the program sent ... after the recording ended". Bytes sent
  // are shown as their first 16, and 16 more from the first that differs when that lies
  // further in; an IN shows its request fields and length; the others are named by what the
  // program did ("the program opened the phone's command interface (OPEN)").
  std::string Problem() const override { return problem_; }

  // The line of the recording's next exchange; nullopt once every one was replayed.
  std::optional<std::size_t> NextLine() const;

 private:
  // One line of the recording, as read.
  struct Exchange {
    enum Kind { Start, Probe, Open, Close, ModeSwitch, Out, In, BulkOut, BulkIn } kind;
    std::size_t line = 0;
    bool ok = true;                      // START, OPEN, MODE-SWITCH
    std::string why;                     // their reason when they failed
    PhoneMode mode = PhoneMode::Absent;  // PROBE
    CommandInterface opened;             // OPEN
    ControlRequest request;              // OUT, IN
    std::size_t length = 0;              // len=: the bytes sent, or asked for
    int moved = -1;                      // ok=, or -1 for "failed"
    std::vector<std::uint8_t> bytes;     // those shown after '|'
  };

  // The program's request, as the recording would show it.
  struct Request {
    Exchange::Kind kind;
    ControlRequest request;
    std::size_t length = 0;
    const std::uint8_t* data = nullptr;  // the bytes sent (OUT, BULK-OUT)
  };

  // One line of the trace after its header (line `line`). Throws std::runtime_error for a
  // line that is no line of a trace.
  Exchange Parse(std::string_view text, std::size_t line) const;
  // Where the recording goes on, past the empty reply polls.
  std::size_t Upcoming() const;
  // Takes the recording's next exchange when it is what `request` asks; else ends the replay
  // and gives null.
  const Exchange* Take(const Request& request);
  void End(const Request& request, const Exchange* recorded);
  // The bytes of a command sent, and its packet id beside the recorded one.
  void Sent(const Exchange& recorded, const std::uint8_t* data, std::size_t size);
  // Hands a recorded reply over; the packet id at `idAt` (when there is one) is moved to the
  // program's counter.
  int Reply(const Exchange& recorded, std::uint8_t* data, std::size_t size,
            std::optional<std::size_t> idAt) const;

  std::string path_;
  std::vector<Exchange> exchanges_;
  std::size_t next_ = 0;
  PhoneMode mode_ = PhoneMode::Absent;  // what the last PROBE line said
  bool ended_ = false;
  std::string problem_;
  // The packet ids of the last command: the program's and the recording's.
  std::uint16_t programId_ = 0;
  std::uint16_t recordedId_ = 0;
};

}  // namespace trellune::phone::usb
