/*
 * Simulates a phone on USB by answering command packets from a phone folder, which supplies its
 * mode, its faults, its behaviour switches and its files. Start() must run first, and then Open(),
 * because every transfer fails while the interface is not open. A command arrives by ControlOut()
 * or, on a bulk phone, by BulkOut(); it is kept in `commands` and handed to Take(), which asks
 * Answer()/AnswerFile() for a result and a payload and queues the encoded reply in replies_.
 * ControlIn() polls for that reply and reads it, and BulkIn() reads it without its packet count.
 * The open file's state (file_, content_, position_, wrote_) and the listing cursor persist across
 * commands, and the misbehave counters are consumed as transfers and replies happen.
 */
#include "simulated_device.h"

#include <algorithm>
#include <sstream>

#include "p2k_api.h"
#include "p2k_protocol.h"

namespace trellune::phone::usb {
namespace fs = std::filesystem;

namespace {

// The result goes into the high nibble of the reply's fifth header byte (see `encode` in Take).
constexpr std::uint8_t kResultFailure = 0x4;

// A file of the phone larger than this is not opened: no transfer carries more than 65,535
// bytes anyway.
constexpr std::size_t kFileLimit = 1u << 20;

// 16-bit characters up to 0x0000 (or the end), as 8-bit text; 0xFFFE becomes "\n".
std::string PathOf16(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::string s;
  // Steps two bytes at a time, so an odd trailing byte is ignored, and only the low byte of each
  // unit is kept: the units 0x002F 0x0061 give "/a".
  for (; at + 1 < b.size(); at += 2) {
    const std::uint16_t unit = GetU16(b, at);
    if (unit == 0) break;
    s.push_back(unit == 0xFFFE ? '\n' : char(unit & 0xFF));
  }
  return s;
}

}  // namespace

// Starts from a default DeviceBehaviour, so switches not named keep their defaults; a flag cannot
// be switched off by text, and a later numbered line overrides an earlier one. The first error
// stops the parse and names its line in `why`.
std::optional<DeviceBehaviour> DeviceBehaviour::Parse(const std::string& text, std::string& why) {
  DeviceBehaviour b;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Without a '#', find() gives npos and the whole line is kept.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    const auto bad = [&](const std::string& what) {
      why = "usb-behaviour, line " + std::to_string(number) + ": " + what;
      return std::nullopt;
    };
    long value = 0;
    // Only these two switches read a number; a missing or non-numeric one is reported before the
    // keyword is checked.
    const bool numbered = word == "list-record-size" || word == "interface";
    if (numbered && !(words >> value)) return bad(word + " needs a number");
    if (word == "strict-reads") {
      b.strictReads = true;
    } else if (word == "count-one-too-many") {
      b.countOneTooMany = true;
    } else if (word == "file-left-open") {
      b.fileLeftOpen = true;
    } else if (word == "short-poll") {
      b.shortPoll = true;
    } else if (word == "p2k05") {
      b.p2k05 = true;
    } else if (word == "named-interface") {
      b.namedInterface = true;
    } else if (word == "list-record-size") {
      // AnswerFile copies at most size - kListRecordTail - 1 path bytes into a record, so the
      // smallest size allowed leaves room for eight.
      if (value < long(kListRecordTail) + 9 || value > 1024)
        return bad("a list record holds " + std::to_string(kListRecordTail + 9) +
                   " to 1024 bytes");
      b.listRecordSize = std::size_t(value);
    } else if (word == "interface") {
      // Interfaces() narrows the number to 8 bits, hence the range.
      if (value < 0 || value > 255) return bad("an interface number is 0 to 255");
      b.interfaceNumber = std::uint16_t(value);
    } else {
      return bad("no such behaviour \"" + word + "\"");
    }
    // Any word after the keyword (or after its number) is refused, so "strict-reads yes" fails.
    if (std::string extra; words >> extra) return bad("\"" + extra + "\" is one word too many");
  }
  return b;
}

// Compared against a default-constructed value, so the text fed back to Parse() rebuilds the same
// behaviour.
std::string DeviceBehaviour::Describe() const {
  const DeviceBehaviour standard;
  std::string text;
  if (strictReads) text += "strict-reads\n";
  if (listRecordSize != standard.listRecordSize)
    text += "list-record-size " + std::to_string(listRecordSize) + "\n";
  if (countOneTooMany) text += "count-one-too-many\n";
  if (fileLeftOpen) text += "file-left-open\n";
  if (interfaceNumber != standard.interfaceNumber)
    text += "interface " + std::to_string(interfaceNumber) + "\n";
  if (shortPoll) text += "short-poll\n";
  if (p2k05) text += "p2k05\n";
  if (namedInterface) text += "named-interface\n";
  return text;
}

SimulatedPhoneDevice::SimulatedPhoneDevice(fs::path dir) : dir_(std::move(dir)) {}

bool SimulatedPhoneDevice::Start(std::string& why) {
  // The folder's own files must be readable, or the phone would not behave as it was told.
  if (why = dir_.LoadFaults(); !why.empty()) return false;
  // Whatever `why` this sets stops the start before any behaviour is read.
  if (!dir_.UsbMode(why)) return false;
  const std::optional<std::string> switches = dir_.UsbBehaviour(why);
  if (!switches) return false;
  // An empty text keeps `behaviour` as tests set it; a non-empty one replaces it whole, so
  // switches set by tests before Start() are lost.
  if (!switches->empty()) {
    std::optional<DeviceBehaviour> parsed = DeviceBehaviour::Parse(*switches, why);
    if (!parsed) return false;
    behaviour = *parsed;
  }
  // Taken after `behaviour` is final, so a folder's "file-left-open" takes effect.
  heldOpen_ = behaviour.fileLeftOpen;
  if (dir_.Fault("P2K_Init")) {
    why = "USB cannot be used (injected fault)";
    return false;
  }
  return true;
}

bool SimulatedPhoneDevice::Present() {
  return !gone_ && dir_.Connected();
}

// A restart or mode switch sets restartProbes_, and the countdown comes before the presence check,
// so the next probe sees Absent even while the folder is connected.
PhoneMode SimulatedPhoneDevice::Probe() {
  if (restartProbes_ > 0) {
    --restartProbes_;
    return PhoneMode::Absent;
  }
  if (!Present()) return PhoneMode::Absent;
  std::string why;
  // Anything but "modem", including no "usb-mode" file at all, is command mode; the error text is
  // not used here.
  return dir_.UsbMode(why) == "modem" ? PhoneMode::Modem : PhoneMode::Command;
}

std::uint16_t SimulatedPhoneDevice::AttributeOf(const std::string& path) {
  // The bit 0x0100 keeps the word non-zero; the low byte is the path length modulo 256, so
  // "/a/x.gif" (8 bytes) gives 0x0108.
  return std::uint16_t(0x0100 | (path.size() & 0xFF));
}

std::vector<InterfaceDescription> SimulatedPhoneDevice::Interfaces() const {
  InterfaceDescription command;
  command.number = std::uint8_t(behaviour.interfaceNumber);
  command.interfaceClass = kCommandClass;
  command.subclass = behaviour.namedInterface ? 0x00 : kCommandSubclass;
  command.protocol = behaviour.namedInterface ? 0x00 : kCommandProtocol;
  command.name = "Motorola Test Command";
  if (behaviour.p2k05) command.bulkEndpoints = {kBulkIn, kBulkOut};
  InterfaceDescription data;  // a vendor interface of another use, first in the list
  data.number = 0;
  data.interfaceClass = 0xFF;
  data.name = "Motorola Data Interface";
  data.bulkEndpoints = {0x83, 0x04};
  // The data interface comes first, so choosing the command interface cannot rely on its position.
  return {data, command};
}

std::optional<CommandInterface> SimulatedPhoneDevice::Open(std::string& why) {
  // Probe() also consumes a restart probe, so an Open right after a restart fails.
  if (Probe() != PhoneMode::Command) {
    why = "no phone in command mode is connected";
    return std::nullopt;
  }
  const std::optional<ChosenInterface> chosen = ChooseCommandInterface(Interfaces());
  if (!chosen) {
    why = "the phone has no command interface";
    return std::nullopt;
  }
  // Clearing the queue drops replies from before; the file state is left alone, as after a
  // restart-free Close.
  open_ = true;
  bulk_ = chosen->command.bulk;
  replies_.clear();
  return chosen->command;
}

void SimulatedPhoneDevice::Close() {
  // Releasing the interface closes nothing on the phone: an open file stays open.
  open_ = false;
  replies_.clear();
}

bool SimulatedPhoneDevice::SendModeSwitch(std::string& why) {
  if (Probe() != PhoneMode::Modem) {
    why = "no phone in modem mode is connected";
    return false;
  }
  std::error_code ec;
  // A removal error is ignored; with the file gone, later probes report command mode.
  fs::remove(dir_.Dir() / "usb-mode", ec);
  restartProbes_ = 1;  // it leaves the bus, then comes back with its command interface
  return true;
}

bool SimulatedPhoneDevice::Transfer() {
  // With -1 nothing vanishes; with N, N transfers pass and the next sets gone_, e.g. 2: the first
  // two pass (2→1→0) and the third fails for good.
  if (misbehave.transfersBeforeVanishing == 0) gone_ = true;
  if (misbehave.transfersBeforeVanishing > 0) --misbehave.transfersBeforeVanishing;
  // A forced stall comes after the vanishing count and before the open check, so it is consumed
  // even on a closed interface.
  if (misbehave.failedTransfers > 0) {
    --misbehave.failedTransfers;
    return false;
  }
  return open_ && Present();
}

int SimulatedPhoneDevice::ControlOut(const ControlRequest& r, const std::uint8_t* data,
                                     std::size_t size) {
  if (!Transfer()) return -1;
  // Anything but a well-formed command packet stalls; so does every command of a phone that
  // takes them on its bulk endpoints.
  if (bulk_ || r.requestType != 0x41 || r.request != 0x02 || r.value != 0 ||
      r.index != behaviour.interfaceNumber || size < 8)
    return -1;
  const std::vector<std::uint8_t> packet(data, data + size);
  // The header holds the id (bytes 0-1), the code (2-3), the argument length (4-5), which must
  // equal size - 8 exactly, and two zero bytes.
  if (GetU16(packet, 4) != size - 8 || GetU16(packet, 6) != 0) return -1;
  commands.push_back(packet);
  Take(GetU16(packet, 0), GetU16(packet, 2), {packet.begin() + 8, packet.end()});
  return int(size);
}

int SimulatedPhoneDevice::BulkOut(const std::uint8_t* data, std::size_t size) {
  // A bulk command has a 12-byte header: the id, the code, six zero bytes and then the argument
  // length.
  if (!Transfer() || !bulk_ || size < 12) return -1;
  const std::vector<std::uint8_t> packet(data, data + size);
  if (GetU32(packet, 4) != 0 || GetU16(packet, 8) != 0 || GetU16(packet, 10) != size - 12)
    return -1;
  // Kept as the control packet it stands for, so tests read every phone's commands alike.
  std::vector<std::uint8_t> command = EncodeCommand(
      GetU16(packet, 0), GetU16(packet, 2), std::span(packet).subspan(12));
  commands.push_back(command);
  Take(GetU16(packet, 0), GetU16(packet, 2), {packet.begin() + 12, packet.end()});
  return int(size);
}

int SimulatedPhoneDevice::BulkIn(std::uint8_t* data, std::size_t size) {
  if (!Transfer() || !bulk_) return -1;
  // Returning 0 bytes stands for a read that times out; the reply stays queued.
  if (replies_.empty() || misbehave.neverAnswer) return 0;  // nothing within the wait
  std::vector<std::uint8_t> reply = std::move(replies_.front());
  replies_.pop_front();
  if (misbehave.shortReplies > 0) {
    --misbehave.shortReplies;
    // The reply is cut to 12 bytes before its first two are dropped, so the caller gets 10.
    reply.resize(std::min<std::size_t>(reply.size(), 12));
  }
  // The control reply without its packet count.
  const std::size_t n = std::min(size, reply.size() - 2);
  std::copy_n(reply.begin() + 2, n, data);
  return int(n);
}

void SimulatedPhoneDevice::Take(std::uint16_t id, std::uint16_t code,
                                const std::vector<std::uint8_t>& args) {
  std::uint8_t result = kResultSuccess;
  // A forced failure replaces only the result; the payload Answer() built is still sent.
  std::vector<std::uint8_t> payload = Answer(code, args, result);
  if (misbehave.failureReplies > 0) {
    --misbehave.failureReplies;
    result = kResultFailure;
  }

  auto encode = [code](std::uint16_t replyId, std::uint8_t replyResult,
                       const std::vector<std::uint8_t>& replyPayload) {
    std::vector<std::uint8_t> reply;
    PutU16(reply, 1);  // one packet
    PutU16(reply, 0);
    // Counts the bytes after the first six: the id, the result/code pair, the payload size, the
    // zero word and the payload.
    PutU16(reply, std::uint16_t(8 + replyPayload.size()));
    PutU16(reply, replyId);
    // Result 0x4 with code 0x0123 gives the bytes 0x41 0x23.
    PutU8(reply, std::uint8_t(replyResult << 4 | (code >> 8 & 0x0F)));
    PutU8(reply, std::uint8_t(code));
    PutU16(reply, std::uint16_t(replyPayload.size()));
    PutU16(reply, 0);
    reply.insert(reply.end(), replyPayload.begin(), replyPayload.end());
    return reply;
  };
  // Stale replies (to the packet id before this one) say failure: taking one would show.
  for (; misbehave.wrongIdReplies > 0; --misbehave.wrongIdReplies)
    replies_.push_back(
        encode(std::uint16_t(((id + 0x0FFF) & 0x0FFF) | 0x8000), kResultFailure, {}));
  // Padding is added only to a file list reply that has a payload.
  if (misbehave.listReplyPadding && code == kFileCommand && args.size() >= 4 &&
      GetU32(args, 0) == kFileList && !payload.empty())
    payload.resize(payload.size() + misbehave.listReplyPadding);
  // Bit 15 marks the id as a reply.
  replies_.push_back(encode(std::uint16_t(id | 0x8000 | misbehave.replyIdBits), result, payload));
}

int SimulatedPhoneDevice::ControlIn(const ControlRequest& r, std::uint8_t* data, std::size_t size) {
  if (!Transfer()) return -1;
  if (bulk_ || r.requestType != 0xC1 || r.index != behaviour.interfaceNumber) return -1;
  if (r.request == 0x00 && r.value == 0) {
    // The poll: two zero bytes while nothing waits, else the count and the size (and four
    // bytes of nothing on most phones).
    if (replies_.empty() || misbehave.neverAnswer || size < 8) {
      std::fill_n(data, std::min<std::size_t>(size, 2), 0);
      return int(std::min<std::size_t>(size, 2));
    }
    const std::vector<std::uint8_t>& next = replies_.front();
    // The announced size equals the reply's own size field: an 18-byte reply announces 12.
    std::uint16_t packetSize = std::uint16_t(next.size() - 6);
    if (misbehave.oversizedAnnouncements > 0) {
      --misbehave.oversizedAnnouncements;
      packetSize = 0xFFFF;
    }
    // The count (1) and the size, both big-endian, then four zero bytes.
    const std::uint8_t status[8] = {
        0, 1, std::uint8_t(packetSize >> 8), std::uint8_t(packetSize), 0, 0, 0, 0};
    const std::size_t length = behaviour.shortPoll ? 4 : 8;
    std::copy_n(status, length, data);
    return int(length);
  }
  if (r.request == 0x01 && r.value == 1) {
    // Reading with nothing queued stalls, unlike the poll, which answers zeros.
    if (replies_.empty()) return -1;
    std::vector<std::uint8_t> reply = std::move(replies_.front());
    replies_.pop_front();
    if (misbehave.shortReplies > 0) {
      --misbehave.shortReplies;
      reply.resize(std::min<std::size_t>(reply.size(), 12));
    }
    const std::size_t n = std::min(size, reply.size());
    std::copy_n(reply.begin(), n, data);
    return int(n);
  }
  return -1;
}

std::vector<std::uint8_t> SimulatedPhoneDevice::Answer(std::uint16_t code,
                                                       const std::vector<std::uint8_t>& args,
                                                       std::uint8_t& result) {
  switch (code) {
    case kSeemReadCommand: {
      // The fault check comes first; a read needs exactly 8 argument bytes, the first two 16-bit
      // words of which name the record.
      const auto record = dir_.Fault("Seem_Read") || args.size() != 8
                              ? std::nullopt
                              : dir_.ReadSeem(GetU16(args, 0), GetU16(args, 2), kSeemBufferSize);
      if (!record) {
        result = kResultFailure;
        return {};
      }
      // A zero status byte comes before the record's bytes.
      std::vector<std::uint8_t> payload{0};  // status: read
      payload.insert(payload.end(), record->begin(), record->end());
      result = kResultData;
      return payload;
    }
    case kRestartCommand:
      if (dir_.Fault("P2K_Restart")) {
        result = kResultFailure;
        return {};
      }
      if (std::string why; !dir_.CountRestart(why)) {
        result = kResultFailure;
        return {};
      }
      // Take still queues a reply, but with open_ false every transfer fails until Open(), which
      // clears the queue.
      open_ = false;  // it leaves the bus at once, without a reply
      restartProbes_ = 1;
      file_.reset();  // and comes back with no file open
      heldOpen_ = false;
      // The result stays kResultSuccess and no payload follows.
      return {};
    case kFileCommand:
      return AnswerFile(args, result);
    default:
      result = kResultFailure;
      return {};
  }
}

std::vector<std::uint8_t> SimulatedPhoneDevice::AnswerFile(const std::vector<std::uint8_t>& args,
                                                           std::uint8_t& result) {
  auto fail = [&result] {
    result = kResultFailure;
    return std::vector<std::uint8_t>{};
  };
  // Every file operation begins with a 32-bit operation word.
  if (args.size() < 4) return fail();
  const std::uint32_t operation = GetU32(args, 0);
  std::vector<std::uint8_t> payload;
  switch (operation) {
    case kFileVolumes: {
      if (dir_.Fault("File_VolInfo")) return fail();
      const std::vector<char> volumes = dir_.Volumes();
      for (std::size_t i = 0; i < volumes.size(); ++i) {
        // Each volume is the units '/' and its letter, with 0x00FE between volumes: 'a' and 'b'
        // give 002F 0061 00FE 002F 0062.
        if (i) PutU16(payload, 0x00FE);
        PutU16(payload, '/');
        PutU16(payload, std::uint8_t(volumes[i]));
      }
      result = kResultData;
      return payload;
    }
    case kFileFreeSpace: {
      // Exactly the operation and two 16-bit units, such as "/a", with no terminator.
      if (args.size() != 8 || PathOf16(args, 4).size() != 2) return fail();
      const std::string volume = PathOf16(args, 4);
      if (volume[0] != '/' || !dir_.HasVolume(volume[1])) return fail();
      PutU32(payload, 0x00100000);  // a megabyte free, whatever the folder's disk has
      result = kResultData;
      return payload;
    }
    case kFileCount: {
      // Reset before any check, so a failed count leaves nothing to list.
      listing_.clear();
      listAt_ = 0;
      if (dir_.Fault("File_CountEx")) return fail();
      std::string search = PathOf16(args, 4);  // "/a/" "\n" "*.gif"
      const std::size_t split = search.find('\n');
      if (split == std::string::npos) return fail();
      search.erase(split, 1);
      auto files = dir_.List(search);
      if (!files) return fail();
      listing_ = std::move(*files);
      const std::size_t announced = listing_.size() + (behaviour.countOneTooMany ? 1 : 0);
      // With countOneTooMany, 10 files announce 11; the count is clamped to 16 bits.
      PutU16(payload, std::uint16_t(std::min<std::size_t>(announced, 0xFFFF)));
      result = kResultData;
      return payload;
    }
    case kFileList: {
      if (dir_.Fault("File_ListEx") || args.size() != 5) return fail();
      // Hidden files are taken from the end; with 10 files, 2 hidden, listAt_ at 6 and 5 asked,
      // listed is 8 and n is 2.
      const std::size_t listed = listing_.size() - std::min(listing_.size(), misbehave.filesHidden);
      const std::size_t n = std::min<std::size_t>(args[4], listed - std::min(listed, listAt_));
      result = kResultData;
      // Once the list is exhausted, this phone sends an empty payload rather than a zero count.
      if (n == 0 && behaviour.countOneTooMany) return {};  // not even a count
      PutU16(payload, std::uint16_t(n));
      PutU16(payload, 0);
      const std::size_t size = behaviour.listRecordSize;
      for (std::size_t i = 0; i < n; ++i) {
        const ListedFile& f = listing_[listAt_++];
        std::vector<std::uint8_t> record(size, 0);
        // The record is zero-filled, so a path cut short still ends in a zero byte.
        std::copy_n(f.path.begin(), std::min(f.path.size(), size - kListRecordTail - 1),
                    record.begin());
        const std::uint16_t attribute = AttributeOf(f.path);
        // The attribute is big-endian at size-8 and size-7, and the file size big-endian in the
        // last four bytes, its low byte at size-1.
        record[size - 8] = std::uint8_t(attribute >> 8);
        record[size - 7] = std::uint8_t(attribute);
        record[size - 6] = 0xA5;  // the owner, which nothing uses
        record[size - 5] = 0xA5;
        for (int b = 0; b < 4; ++b) record[size - 1 - b] = std::uint8_t(f.size >> (8 * b));
        payload.insert(payload.end(), record.begin(), record.end());
      }
      return payload;
    }
    case kFileOpen: {
      // The operation word, four more bytes and at least one path byte.
      if (dir_.Fault("File_Create") || args.size() < 9) return fail();
      // A phone opens one file at a time.
      if (behaviour.fileLeftOpen && HoldsOpenFile()) return fail();
      const std::string path(args.begin() + 8, args.end());
      // A path with an embedded zero byte is refused.
      if (path.find('\0') != std::string::npos) return fail();
      const std::optional<fs::path> local = dir_.LocalPath(path);
      if (!local || !dir_.HasVolume(path[1])) return fail();
      // A file that is not there yet is made by writing it; anything but a regular file of
      // the phone's size cannot be opened.
      std::error_code ec;
      content_.clear();
      // Only a missing file starts empty; anything else must be read within kFileLimit, or the
      // open fails.
      if (fs::status(*local, ec).type() != fs::file_type::not_found) {
        std::string why;
        auto bytes = dir_.ReadFile(*local, kFileLimit, why);
        if (!bytes) return fail();
        content_ = std::move(*bytes);
      }
      // Each open starts at position 0 with nothing written yet.
      file_ = *local;
      position_ = 0;
      wrote_ = false;
      return {};
    }
    case kFileRead: {
      if (dir_.Fault("File_Read") || !file_ || args.size() != 8) return fail();
      const std::size_t want = GetU32(args, 4);
      // With content of 100 bytes, position 90 and 20 asked, a strict phone refuses and any other
      // returns 10 bytes.
      if (want > kMaxChunk) return fail();
      if (behaviour.strictReads && (position_ >= content_.size() || want > content_.size() - position_))
        return fail();
      // A position past the end, which a seek allows, yields an empty read.
      const std::size_t from = std::min(position_, content_.size());
      std::size_t n = std::min(want, content_.size() - from);
      n -= std::min(n, misbehave.readShortBy);
      payload.assign(content_.begin() + std::ptrdiff_t(from),
                     content_.begin() + std::ptrdiff_t(from + n));
      // The position moves only by what was returned, including any readShortBy cut.
      position_ = from + n;
      result = kResultData;
      return payload;
    }
    case kFileWrite: {
      if (dir_.Fault("File_Write") || !file_ || args.size() < 8) return fail();
      const std::size_t n = GetU32(args, 4);
      // The byte count must match exactly the bytes that follow the 8-byte header.
      if (n > kMaxChunk || args.size() != 8 + n) return fail();
      // The first write cuts the file at the current position: a file written from its
      // start holds what was written.
      if (!wrote_) content_.resize(std::min(position_, content_.size()));
      wrote_ = true;
      // Writing past the end grows the content, and any gap left by a seek is zero-filled.
      if (content_.size() < position_ + n) content_.resize(position_ + n);
      std::copy(args.begin() + 8, args.end(), content_.begin() + std::ptrdiff_t(position_));
      position_ += n;
      return {};
    }
    case kFileSeek: {
      if (dir_.Fault("File_SetPointer") || !file_ || args.size() != 9) return fail();
      const std::uint32_t offset = GetU32(args, 4);
      // The origin byte selects the base: 0 for the start, 1 for the current position, 2 for the
      // end; the offset is unsigned, so a seek only moves forward from its base.
      const std::size_t base = args[8] == 0 ? 0 : args[8] == 1 ? position_ : content_.size();
      if (args[8] > 2) return fail();
      // There is no clamp, so a position may lie beyond the content.
      position_ = base + offset;
      return {};
    }
    case kFileClose: {
      if (dir_.Fault("File_Close")) return fail();
      // Only a written file is stored; if the store fails, the file stays open with its content,
      // so a later close can retry. A close with no open file succeeds.
      if (file_ && wrote_ && !dir_.Store(*file_, content_)) return fail();
      file_.reset();
      heldOpen_ = false;
      content_.clear();
      return {};
    }
    default:
      return fail();
  }
}

}  // namespace trellune::phone::usb
