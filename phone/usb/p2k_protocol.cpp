/*
 * Builds and parses the packets of the phone's command protocol and drives one command at a time
 * through a UsbTransport. Command checks the code against the allow list, takes the next 12-bit
 * packet id, encodes the packet in the control or bulk framing the interface calls for, and sends
 * it. It then hands off to ControlReply or BulkReply, which wait for a reply carrying the same id.
 * Failures go through Fail, which stores LastError; transfer failures also set transferFailed_,
 * which only ResetTransferFailed clears.
 */
#include "p2k_protocol.h"

#include <algorithm>
#include <cstdio>

namespace trellune::phone::usb {

// A linear search is enough for the three allowed codes.
bool IsAllowedCommand(std::uint16_t code) {
  return std::find(kAllowedCommands.begin(), kAllowedCommands.end(), code) !=
         kAllowedCommands.end();
}

void PutU8(std::vector<std::uint8_t>& out, std::uint8_t v) {
  out.push_back(v);
}
// Big-endian: 0x1234 goes out as 12 34; PutU32 writes the high half first, so 0x00010203 becomes
// 00 01 02 03.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, std::uint16_t(v >> 16));
  PutU16(out, std::uint16_t(v));
}
// A read past the end yields 0 instead of touching memory outside the span, so a short buffer
// decodes as zero fields.
std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t at) {
  return at + 2 <= b.size() ? std::uint16_t(b[at] << 8 | b[at + 1]) : 0;
}
std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at) {
  // If only the first two bytes are present, the low half is 0.
  return std::uint32_t(GetU16(b, at)) << 16 | GetU16(b, at + 2);
}

std::vector<std::uint8_t> EncodeCommand(std::uint16_t id, std::uint16_t code,
                                        std::span<const std::uint8_t> args) {
  // For id 5, code 0x004A and 3 argument bytes the packet is 00 05 00 4A 00 03 00 00, then the
  // arguments. The length field is cut to 16 bits; Command rejects longer arguments before this.
  std::vector<std::uint8_t> packet;
  packet.reserve(8 + args.size());
  PutU16(packet, id);
  PutU16(packet, code);
  PutU16(packet, std::uint16_t(args.size()));
  PutU16(packet, 0);
  packet.insert(packet.end(), args.begin(), args.end());
  return packet;
}

std::vector<std::uint8_t> EncodeBulkCommand(std::uint16_t id, std::uint16_t code,
                                            std::span<const std::uint8_t> args) {
  // The 12-byte header has six zero bytes after the code and the argument length last.
  std::vector<std::uint8_t> packet;
  packet.reserve(12 + args.size());
  PutU16(packet, id);
  PutU16(packet, code);
  PutU32(packet, 0);
  PutU16(packet, 0);
  PutU16(packet, std::uint16_t(args.size()));
  packet.insert(packet.end(), args.begin(), args.end());
  return packet;
}

std::optional<Reply> DecodeBulkReply(std::span<const std::uint8_t> bytes, std::string& why) {
  // The control reply of one packet without its packet count.
  std::vector<std::uint8_t> whole = {0, 1};
  // With the count restored, DecodeReply with one packet finds the id at bytes 6-7 and the payload
  // from byte 14 of this buffer, which is byte 12 of the read.
  whole.insert(whole.end(), bytes.begin(), bytes.end());
  return DecodeReply(whole, 1, why);
}

std::optional<Reply> DecodeReply(std::span<const std::uint8_t> bytes, std::uint16_t packets,
                                 std::string& why) {
  // The first packet follows a header of a count and a size per packet.
  const std::size_t at = 2 * std::size_t(packets) + 4;
  // Only the first packet is decoded: it starts at byte 6 for a count of 1 and at byte 8 for a
  // count of 2. A count of 0 is refused because no packet would be there.
  if (packets == 0 || bytes.size() < at + 8) {
    why = "the phone's reply is too short (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  Reply reply;
  reply.id = GetU16(bytes, at);
  // The low nibble of byte 8 is dropped.
  reply.result = bytes[at + 2] >> 4;
  const std::size_t length = GetU16(bytes, at + 4);
  const std::size_t payloadAt = at + 8;
  // The payload must be whole; any bytes after it are ignored.
  if (bytes.size() < payloadAt + length) {
    why = "the phone's reply announces " + std::to_string(length) + " bytes of data but holds " +
          std::to_string(bytes.size() - payloadAt);
    return std::nullopt;
  }
  reply.payload.assign(bytes.begin() + std::ptrdiff_t(payloadAt),
                       bytes.begin() + std::ptrdiff_t(payloadAt + length));
  return reply;
}

P2kProtocol::P2kProtocol(UsbTransport& transport, Sleeper& sleeper)
    : transport_(transport), sleeper_(sleeper) {}

std::optional<Reply> P2kProtocol::Fail(std::string why) {
  lastError_ = std::move(why);
  return std::nullopt;
}

std::optional<Reply> P2kProtocol::Command(std::uint16_t code, std::span<const std::uint8_t> args) {
  // Cleared first so CommandTaken is false after every failure that comes before the packet is
  // accepted.
  commandTaken_ = false;
  char hex[8];
  // Four hex digits plus the terminator fit in eight bytes; the text is used only in messages.
  std::snprintf(hex, sizeof hex, "%04X", code);
  if (!IsAllowedCommand(code))
    return Fail(std::string("command 0x") + hex + " is not one this program sends");
  if (args.size() > 0xFFFF) return Fail("the command's arguments are too long");

  // The id advances before sending, so it is used up even when the send fails; 0x0FFF wraps to 0.
  const std::uint16_t id = nextId_;
  nextId_ = (nextId_ + 1) & 0x0FFF;
  const std::vector<std::uint8_t> packet =
      interface_.bulk ? EncodeBulkCommand(id, code, args) : EncodeCommand(id, code, args);
  const int sent =
      interface_.bulk
          ? transport_.BulkOut(packet.data(), packet.size())
          : transport_.ControlOut({0x41, 0x02, 0, interface_.number}, packet.data(), packet.size());
  // A failed transfer (-1) and a partial one are both treated as the phone not taking the packet.
  if (sent != int(packet.size())) {
    transferFailed_ = true;
    return Fail(std::string("the phone did not take command 0x") + hex);
  }
  commandTaken_ = true;
  return interface_.bulk ? BulkReply(id, hex) : ControlReply(id, hex);
}

std::optional<Reply> P2kProtocol::ControlReply(std::uint16_t id, const char* hex) {
  const std::uint16_t index = interface_.number;
  // Polls every kReplyPollPauseMs until a reply with this id appears. `waited` counts only the
  // pauses, not time spent in transfers, and a late reply to another id does not restart it.
  for (int waited = 0;;) {
    std::uint8_t status[8] = {};
    const int got = transport_.ControlIn({0xC1, 0x00, 0, index}, status, sizeof status);
    if (got < 0) {
      transferFailed_ = true;
      return Fail(std::string("the phone stopped answering during command 0x") + hex);
    }
    // Two bytes or fewer mean no reply is waiting yet. The status buffer starts zeroed, so fields
    // beyond what arrived read as 0.
    if (got > 2) {
      const std::uint16_t count = GetU16(status, 0);
      const std::size_t size = GetU16(status, 2);
      // For 1 packet of 20 bytes the read asks for 2 + 20 + 4 = 26 bytes.
      const std::size_t length = 2 * std::size_t(count) + size + 4;
      // These bounds keep the read buffer at most 0x4000 + 36 bytes.
      if (count == 0 || count > 16 || size > kMaxReplyPacket)
        return Fail("the phone announced a reply of " + std::to_string(size) + " bytes in " +
                    std::to_string(count) + " packets, which cannot be right");
      std::vector<std::uint8_t> bytes(length);
      const int read = transport_.ControlIn({0xC1, 0x01, 1, index}, bytes.data(), length);
      if (read < 0) {
        transferFailed_ = true;
        return Fail(std::string("the phone stopped answering during command 0x") + hex);
      }
      // A short read is kept as it is, and DecodeReply then reports what is missing.
      bytes.resize(std::size_t(read));
      std::string why;
      std::optional<Reply> reply = DecodeReply(bytes, count, why);
      if (!reply) return Fail(why);
      if (AnswersCommand(reply->id, id)) return reply;
      // A late reply to a command whose caller gave up: not this command's.
    }
    if (waited >= kReplyTimeLimitMs)
      return Fail(std::string("the phone gave no answer to command 0x") + hex + " within " +
                  std::to_string(kReplyTimeLimitMs / 1000) + " seconds");
    sleeper_.Sleep(kReplyPollPauseMs);
    waited += kReplyPollPauseMs;
  }
}

std::optional<Reply> P2kProtocol::BulkReply(std::uint16_t id, const char* hex) {
  // No poll: the reply is read at once; the transport waits for it. Late replies to
  // commands whose caller gave up are passed over, a few at most.
  for (int late = 0; late <= 16; ++late) {
    std::vector<std::uint8_t> bytes(kMaxBulkReply);
    const int got = transport_.BulkIn(bytes.data(), bytes.size());
    if (got < 0) {
      transferFailed_ = true;
      return Fail(std::string("the phone stopped answering during command 0x") + hex);
    }
    // A read that returned nothing in time ends the wait as no answer.
    if (got == 0) break;
    bytes.resize(std::size_t(got));
    std::string why;
    std::optional<Reply> reply = DecodeBulkReply(bytes, why);
    // A malformed read fails the command at once instead of being skipped like a late reply.
    if (!reply) return Fail(why);
    if (AnswersCommand(reply->id, id)) return reply;
  }
  return Fail(std::string("the phone gave no answer to command 0x") + hex);
}

}  // namespace trellune::phone::usb
