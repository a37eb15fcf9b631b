#include "usb_phone.h"

#include <algorithm>
#include <cstring>

namespace trellune::phone::usb {
namespace {

constexpr int kListBatch = 3;           // file list records asked for at once
constexpr int kSwitchWaitPolls = 20;    // 500 ms apart: the ten seconds a switch may take
constexpr int kRestartGracePolls = 20;  // polls a restarting phone is given to leave

// A phone path as the protocol's 16-bit characters, high byte first.
void PutUtf16(std::vector<std::uint8_t>& out, const std::string& s) {
  for (char c : s) PutU16(out, std::uint8_t(c));
}

}  // namespace

UsbPhone::UsbPhone(std::unique_ptr<UsbTransport> transport, Sleeper& sleeper)
    : transport_(std::move(transport)), sleeper_(sleeper), protocol_(*transport_, sleeper) {}

UsbPhone::~UsbPhone() {
  // Nothing is left open on the phone for the next program that talks to it.
  if (open_ && fileOpen_ && !protocol_.TransferFailed()) File_Close();
  if (open_) transport_->Close();
}

int UsbPhone::Fail(const std::string& why) {
  lastError_ = why;
  return kFailure;
}

int UsbPhone::P2K_Init(PhoneStateCallback onState) {
  if (!started_) {
    std::string why;
    if (!transport_->Start(why)) return Fail(why);
    started_ = true;
  }
  onState_ = std::move(onState);
  reported_ = false;
  return 0;
}

void UsbPhone::Disconnect() {
  if (open_) transport_->Close();
  open_ = false;
  fileOpen_ = false;
  listed_ = 0;
  listingVolume_ = 0;
  // The next phone on the cable has files of its own.
  sizes_.clear();
  listedVolumes_.clear();
  unsized_.clear();
}

void UsbPhone::Poll() {
  if (!started_) return;
  const PhoneMode mode = transport_->Probe();
  lastMode_ = mode;
  if (open_ && (mode != PhoneMode::Command || protocol_.TransferFailed())) {
    // Still on the bus after a transfer failed: the file it had open may still be open.
    if (fileOpen_ && mode == PhoneMode::Command) closeOnConnect_ = true;
    Disconnect();
  }
  if (restartPolls_ > 0) {
    // A restarting phone may still be on the bus for a moment: wait until it has left.
    restartPolls_ = mode == PhoneMode::Absent ? 0 : restartPolls_ - 1;
  } else if (!open_ && mode == PhoneMode::Command) {
    std::string why;
    if (const std::optional<CommandInterface> opened = transport_->Open(why)) {
      protocol_.SetInterface(*opened);
      protocol_.ResetTransferFailed();
      open_ = true;
      if (closeOnConnect_) {
        closeOnConnect_ = false;
        Send(kFileClose, {}, "close");  // whatever it says: nothing may be open
      }
    } else {
      lastError_ = why;
    }
  }
  if (open_ != reported_) {
    reported_ = open_;
    if (onState_) onState_(open_ ? 1 : 0);
  }
}

bool UsbPhone::SwitchToCommandMode(const std::function<void(const std::string&)>& caption) {
  if (!started_) {
    lastError_ = "USB is not started";
    return false;
  }
  if (transport_->Probe() != PhoneMode::Modem) {
    lastError_ = "no phone in modem mode is connected";
    return false;
  }
  if (caption) caption("Switching the phone to command mode");
  std::string why;
  if (!transport_->SendModeSwitch(why)) {
    lastError_ = "the phone did not take the switch to command mode: " + why;
    return false;
  }
  if (caption) caption("Waiting for the phone to come back in command mode");
  for (int i = 0; i < kSwitchWaitPolls; ++i) {
    sleeper_.Sleep(500);
    if (transport_->Probe() == PhoneMode::Command) return true;
  }
  lastError_ = "the phone did not come back in command mode within ten seconds";
  return false;
}

std::optional<Reply> UsbPhone::Send(FileOperation operation, const std::vector<std::uint8_t>& args,
                                    const char* what) {
  if (!Connected()) {
    lastError_ = "no phone is connected";
    return std::nullopt;
  }
  std::vector<std::uint8_t> command;
  command.reserve(4 + args.size());
  PutU32(command, operation);
  command.insert(command.end(), args.begin(), args.end());
  std::optional<Reply> reply = protocol_.Command(kFileCommand, command);
  if (!reply) lastError_ = std::string(what) + ": " + protocol_.LastError();
  return reply;
}

std::optional<Reply> UsbPhone::File(FileOperation operation, const std::vector<std::uint8_t>& args,
                                    const char* what) {
  std::optional<Reply> reply = Send(operation, args, what);
  if (!reply) return std::nullopt;
  if (!reply->Succeeded()) {
    lastError_ = std::string(what) + ": the phone reported a failure (result " +
                 std::to_string(reply->result) + ")";
    return std::nullopt;
  }
  return reply;
}

int UsbPhone::P2K_Restart() {
  if (!Connected()) return Fail("no phone is connected");
  const std::optional<Reply> reply = protocol_.Command(kRestartCommand, {});
  // A phone that restarts at once may leave before it answers: taking the command is enough.
  if (reply ? !reply->Succeeded() : !protocol_.CommandTaken())
    return Fail("restart: " +
                (reply ? std::string("the phone reported a failure") : protocol_.LastError()));
  Disconnect();
  restartPolls_ = kRestartGracePolls;
  return 0;
}

int UsbPhone::Seem_Read(int seem, int record, int offset, int length, std::uint8_t* buffer) {
  if (!Connected()) return Fail("no phone is connected");
  if (seem < 0 || seem > 0xFFFF || record < 0 || record > 0xFFFF) return Fail("no such seem");
  std::vector<std::uint8_t> args;
  PutU16(args, std::uint16_t(seem));
  PutU16(args, std::uint16_t(record));
  PutU16(args, std::uint16_t(offset));
  PutU16(args, std::uint16_t(length));
  const std::optional<Reply> reply = protocol_.Command(kSeemReadCommand, args);
  if (!reply) return Fail("seem read: " + protocol_.LastError());
  // A status byte (0: read), then the record's bytes.
  if (!reply->Succeeded() || reply->payload.empty() || reply->payload[0] != 0)
    return Fail("seem read: the phone has no such seem record");
  const std::size_t n = std::min(reply->payload.size() - 1, kSeemBufferSize);
  std::copy_n(reply->payload.begin() + 1, n, buffer);
  return int(n);
}

int UsbPhone::File_VolInfo(std::uint8_t* buffer, int size) {
  if (size < 1) return Fail("no room for the volume list");
  const std::optional<Reply> reply = File(kFileVolumes, {}, "volume list");
  if (!reply) return kFailure;
  // 16-bit characters "/a" 0xFE "/b" ...: their low bytes make the library's 8-bit list.
  std::vector<std::uint8_t> list;
  for (std::size_t i = 0; i + 1 < reply->payload.size(); i += 2) {
    const std::uint16_t unit = GetU16(reply->payload, i);
    if (unit == 0) break;
    list.push_back((unit & 0xFF) == 0xFE ? 0xFE : std::uint8_t(unit));
  }
  while (!list.empty() && list.back() == 0xFE) list.pop_back();
  std::fill_n(buffer, size, 0);
  std::copy_n(list.begin(), std::min(list.size(), std::size_t(size - 1)), buffer);
  return 0;
}

void UsbPhone::CloseAfterFailure() {
  if (!fileOpen_) return;
  fileOpen_ = false;
  if (protocol_.TransferFailed()) {
    // A phone that stopped answering is not asked again now: the next connection closes it.
    closeOnConnect_ = true;
    return;
  }
  const std::string why = lastError_;
  Send(kFileClose, {}, "close");  // its own failure changes nothing
  lastError_ = why;
}

std::optional<std::uint32_t> UsbPhone::KnownSize(const std::string& path) const {
  if (unsized_.contains(path)) return std::nullopt;
  if (const auto it = sizes_.find(path); it != sizes_.end()) return it->second;
  if (path.size() > 2 && listedVolumes_.contains(path[1])) return 0;
  return std::nullopt;
}

void UsbPhone::LookUpSizes(char volume) {
  const std::string why = lastError_;
  const int count = File_CountEx((std::string("/") + volume + "/*").c_str());
  lookupProblem_.clear();
  if (count == kFailure || (count > 0 && ListRecords(count, nullptr) == kFailure))
    lookupProblem_ = lastError_;
  else if (!listWhole_)
    lookupProblem_ = "the phone listed fewer files than it announced";
  lastError_ = why;
}

int UsbPhone::File_CountEx(const char* pattern) {
  listed_ = 0;
  listingVolume_ = 0;
  listWhole_ = false;
  // "/a/*.gif": the folder "/a/", 0xFFFE, the pattern "*.gif".
  const std::string p = pattern ? pattern : "";
  const std::size_t slash = p.rfind('/');
  if (p.size() < 3 || p[0] != '/' || p[2] != '/' || slash == std::string::npos)
    return Fail("no such file pattern");
  // The phones expect the volume's free space to be asked first.
  std::vector<std::uint8_t> volume;
  PutUtf16(volume, p.substr(0, 2));
  if (!Send(kFileFreeSpace, volume, "free space")) return kFailure;
  std::vector<std::uint8_t> args;
  PutUtf16(args, p.substr(0, slash + 1));
  PutU16(args, 0xFFFE);
  PutUtf16(args, p.substr(slash + 1));
  PutU16(args, 0);
  const std::optional<Reply> reply = File(kFileCount, args, "file count");
  if (!reply) return kFailure;
  if (reply->payload.size() < 2) return Fail("file count: the phone's reply holds no count");
  listed_ = GetU16(reply->payload, 0);
  listWhole_ = listed_ == 0;
  if (p.size() == 4 && p[3] == '*') {
    // A listing of the whole volume tells its files anew.
    listingVolume_ = p[1];
    listedVolumes_.erase(listingVolume_);
    std::erase_if(sizes_, [&](const auto& entry) { return entry.first[1] == listingVolume_; });
  }
  return listed_;
}

int UsbPhone::ListRecords(int count, const std::function<void(const P2kFileEntry&)>& onRecord) {
  int filled = 0;
  bool endedEmpty = false;  // by a reply without even a count
  std::size_t listRecordSize = 0;
  listWhole_ = false;
  while (filled < count) {
    const int want = std::min(kListBatch, count - filled);
    const std::optional<Reply> reply = File(kFileList, {std::uint8_t(want)}, "file list");
    if (!reply) return kFailure;
    const std::span<const std::uint8_t> payload = reply->payload;
    // A reply with no records (even without its count) ends the list: some phones announce
    // one file more than they list.
    const int n = GetU16(payload, 0);
    if (n == 0) {
      endedEmpty = payload.empty();
      break;
    }
    if (n > want)
      return Fail("file list: the phone sent " + std::to_string(n) + " records where " +
                  std::to_string(want) + " were asked for");
    const std::size_t bytes = payload.size() < 4 ? 0 : payload.size() - 4;
    const std::size_t recordSize = bytes / std::size_t(n);
    if (bytes % std::size_t(n) != 0 || recordSize < kListRecordTail + 1)
      return Fail("file list: the phone's reply of " + std::to_string(payload.size()) +
                  " bytes does not hold the " + std::to_string(n) + " records it announces");
    // A phone keeps one record size: a reply of another is misread, or padded.
    if (listRecordSize && recordSize != listRecordSize)
      return Fail("file list: the phone's reply holds records of " + std::to_string(recordSize) +
                  " bytes where the earlier ones had " + std::to_string(listRecordSize));
    listRecordSize = recordSize;
    for (int i = 0; i < n; ++i) {
      const std::span<const std::uint8_t> record =
          payload.subspan(4 + std::size_t(i) * recordSize, recordSize);
      const auto pathEnd = std::find(record.begin(), record.end() - kListRecordTail, 0);
      P2kFileEntry entry;
      const std::size_t pathLength =
          std::min(std::size_t(pathEnd - record.begin()), sizeof entry.FilePath - 1);
      // Only a full path is a file of the list: anything else is a reply misread.
      if (pathLength < 2 || record[0] != '/')
        return Fail("file list: record " + std::to_string(filled + 1) +
                    " of the phone's reply holds no file path");
      std::copy_n(record.begin(), pathLength, entry.FilePath);
      // The last 8 bytes: attribute u16, owner u16, size u32. The attribute is what a
      // file of the list is opened with.
      entry.AttrLow = GetU16(record, recordSize - 8);
      entry.FileSize = GetU32(record, recordSize - 4);
      sizes_[entry.Path()] = entry.FileSize;
      unsized_.erase(entry.Path());
      ++filled;
      if (onRecord) onRecord(entry);
    }
  }
  // Whole: every file the count announced, or all but the one that phones announcing a
  // file too many answer with an empty reply.
  listWhole_ = filled == listed_ || (endedEmpty && filled + 1 == listed_);
  // A whole volume listed: a file of it that was not listed is not there.
  if (listingVolume_ && listWhole_) {
    listedVolumes_.insert(listingVolume_);
    std::erase_if(unsized_, [&](const std::string& path) { return path[1] == listingVolume_; });
  }
  return filled;
}

int UsbPhone::File_ListEx(P2kFileEntry* entries, int count, const ListProgressCallback& progress) {
  if (count < 0) return Fail("no such list");
  int filled = 0;
  const int listed = ListRecords(count, [&](const P2kFileEntry& entry) {
    entries[filled++] = entry;
    if (progress) progress(0, filled, count);
  });
  if (listed == kFailure) return kFailure;
  // The list ended early: the rest stay empty.
  for (int i = filled; i < count; ++i) {
    entries[i] = P2kFileEntry{};
    if (progress) progress(0, i + 1, count);
  }
  return 0;
}

int UsbPhone::File_Create(const char* path, std::uint32_t attributes) {
  const std::string p = path ? path : "";
  if (p.size() < 3 || p.size() > 255 || p[0] != '/' || p[2] != '/')
    return Fail("no such file: " + p);
  if (!Connected()) return Fail("no phone is connected");
  if (fileOpen_) File_Close();  // one file is open at a time
  if (!KnownSize(p)) LookUpSizes(p[1]);
  std::vector<std::uint8_t> args;
  PutU32(args, attributes);
  args.insert(args.end(), p.begin(), p.end());
  std::optional<Reply> reply = Send(kFileOpen, args, "open");
  if (reply && !reply->Succeeded()) {
    // The phone may still hold a file an earlier run left open.
    Send(kFileClose, {}, "close");
    reply = Send(kFileOpen, args, "open");
  }
  if (!reply) return kFailure;
  if (!reply->Succeeded())
    return Fail("open: the phone reported a failure (result " + std::to_string(reply->result) +
                ")");
  fileOpen_ = true;
  openPath_ = p;
  openSize_ = KnownSize(p);
  position_ = 0;
  written_ = 0;
  return 0;
}

int UsbPhone::File_SetPointer(int offset, int origin) {
  if (!fileOpen_) return Fail("no file is open");
  if (offset < 0 || origin < 0 || origin > 2) {
    Fail("no such file position");
    CloseAfterFailure();
    return kFailure;
  }
  std::vector<std::uint8_t> args;
  PutU32(args, std::uint32_t(offset));
  PutU8(args, std::uint8_t(origin));
  if (!File(kFileSeek, args, "seek")) {
    CloseAfterFailure();
    return kFailure;
  }
  if (origin == 0)
    position_ = std::size_t(offset);
  else if (origin == 1 && position_)
    position_ = *position_ + std::size_t(offset);
  else if (origin == 2 && openSize_)
    position_ = *openSize_ + std::size_t(offset);
  else
    position_.reset();
  return 0;
}

int UsbPhone::File_Read(std::uint8_t* buffer, int size, int) {
  if (!fileOpen_) return Fail("no file is open");
  auto failed = [this](const std::string& why) {
    if (!why.empty()) lastError_ = why;
    CloseAfterFailure();
    return kFailure;
  };
  if (size < 0 || size > kMaxTransfer) return failed("a read carries at most 65,535 bytes");
  if (!openSize_ || !position_)
    return failed("read: the size of " + openPath_ + " is not known (" +
                  (written_ ? std::string("it was written since it was opened")
                   : !lookupProblem_.empty() ? "its volume could not be listed: " + lookupProblem_
                                             : std::string("no listing of the phone shows it")) +
                  ")");
  if (*openSize_ > std::uint32_t(kMaxTransfer))
    return failed("the file is larger than the 65,535 bytes one transfer carries");
  // Exactly what the file still holds, never a read at or past its end.
  const std::size_t remaining = *openSize_ > *position_ ? *openSize_ - *position_ : 0;
  const std::size_t wanted = std::min(std::size_t(size), remaining);
  std::size_t total = 0;
  while (total < wanted) {
    const std::size_t want = std::min(kMaxChunk, wanted - total);
    std::vector<std::uint8_t> args;
    PutU32(args, std::uint32_t(want));
    const std::optional<Reply> reply = File(kFileRead, args, "read");
    if (!reply) return failed({});
    const std::size_t got = reply->payload.size();
    if (got > want) return failed("read: the phone sent more than was asked for");
    std::copy_n(reply->payload.begin(), got, buffer + total);
    total += got;
    *position_ += got;
    if (got < want) break;  // the file ends before its listing said: what came is all
  }
  return int(total);
}

int UsbPhone::File_Write(const std::uint8_t* buffer, int size) {
  if (!fileOpen_) return Fail("no file is open");
  if (size < 0 || written_ + std::size_t(size) > std::size_t(kMaxTransfer)) {
    Fail("more than the 65,535 bytes one transfer carries");
    CloseAfterFailure();
    return kFailure;
  }
  // Once written to, the file's size is what the phone says in its next listing.
  sizes_.erase(openPath_);
  unsized_.insert(openPath_);
  openSize_.reset();
  for (std::size_t at = 0; at < std::size_t(size);) {
    const std::size_t n = std::min(kMaxChunk, std::size_t(size) - at);
    std::vector<std::uint8_t> args;
    PutU32(args, std::uint32_t(n));
    args.insert(args.end(), buffer + at, buffer + at + n);
    if (!File(kFileWrite, args, "write")) {
      CloseAfterFailure();
      return kFailure;
    }
    at += n;
  }
  written_ += std::size_t(size);
  if (position_) *position_ += std::size_t(size);
  return size;
}

int UsbPhone::File_Close() {
  if (!fileOpen_) return 0;
  fileOpen_ = false;
  return File(kFileClose, {}, "close") ? 0 : kFailure;
}

}  // namespace trellune::phone::usb
