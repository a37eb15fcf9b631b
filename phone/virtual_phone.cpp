/*
 * VirtualPhone answers the P2kApi calls from its PhoneDirectory. Each call first checks for an
 * injected fault and whether the folder says a phone is connected, and puts its reason in
 * lastError_ when it refuses. File calls share state: File_CountEx fills listed_ for File_ListEx,
 * and File_Create sets current_. File_Write then gathers bytes in written_, which File_Close
 * stores, so a write goes Create, Write, Close. Poll reports connection changes to the callback
 * given to P2K_Init.
 */
#include "virtual_phone.h"

#include <algorithm>
#include <cstring>

namespace trellune::phone {
namespace fs = std::filesystem;

VirtualPhone::VirtualPhone(fs::path dir) : dir_(std::move(dir)) {}

// True only when the folder's faults say this call fails; only then is the injected-fault message
// set.
bool VirtualPhone::Fault(const char* operation) {
  if (!dir_.Fault(operation)) return false;
  lastError_ = std::string(operation) + " failed (injected fault)";
  return true;
}

int VirtualPhone::P2K_Init(PhoneStateCallback onState) {
  // A faults file that cannot be read would leave the phone without the faults it was told.
  if (std::string why = dir_.LoadFaults(); !why.empty()) {
    lastError_ = why;
    return kFailure;
  }
  if (Fault("P2K_Init")) return kFailure;
  onState_ = std::move(onState);
  reported_ = false;
  return 0;
}

// The callback hears only changes. A disconnect also drops the open file and the last listing, so
// later file calls fail until a new Create or CountEx.
void VirtualPhone::Poll() {
  bool now = Connected();
  if (restartPolls_ > 0) {
    --restartPolls_;
    now = false;
  }
  if (now != reported_) {
    reported_ = now;
    if (!now) {
      current_.reset();
      listed_.clear();
    }
    if (onState_) onState_(now ? 1 : 0);
  }
}

int VirtualPhone::P2K_Restart() {
  if (Fault("P2K_Restart") || !Connected()) return kFailure;
  // A restart the folder cannot record (read-only, "restarts" no regular file) did not happen.
  if (!dir_.CountRestart(lastError_)) return kFailure;
  // With 1, the next Poll reports 0 whatever the folder says. The one after reports 1 again if the
  // folder is still connected, which looks like a leave and a return.
  restartPolls_ = 1;
  return 0;
}

int VirtualPhone::Seem_Read(int seem, int record, int, int, std::uint8_t* buffer) {
  if (Fault("Seem_Read") || !Connected()) return kFailure;
  std::string why;
  const auto bytes = dir_.ReadSeem(seem, record, kSeemBufferSize, &why);
  if (!bytes) {
    lastError_ = why;
    return kFailure;
  }
  std::copy(bytes->begin(), bytes->end(), buffer);
  return int(bytes->size());
}

int VirtualPhone::File_VolInfo(std::uint8_t* buffer, int size) {
  if (Fault("File_VolInfo") || !Connected() || size < 1) return kFailure;
  std::fill_n(buffer, size, 0);
  const std::vector<char> volumes = dir_.Volumes();
  int at = 0;
  // Each volume takes three bytes: '/', its letter, then 0xFE when another entry follows and fits,
  // else 0x00. For volumes a and c with size 6 this gives "/a" 0xFE, "/c" 0x00. With size 5 only
  // "/a" 0x00 fits.
  for (std::size_t i = 0; i < volumes.size() && at + 3 <= size; ++i) {
    const bool more = i + 1 < volumes.size() && at + 6 <= size;
    buffer[at++] = '/';
    buffer[at++] = std::uint8_t(volumes[i]);
    buffer[at++] = more ? 0xFE : 0x00;
  }
  return 0;
}

int VirtualPhone::File_CountEx(const char* pattern) {
  listed_.clear();
  if (Fault("File_CountEx") || !Connected()) return kFailure;
  auto files = dir_.List(pattern ? pattern : "");
  if (!files) return kFailure;
  listed_ = std::move(*files);
  return int(listed_.size());
}

int VirtualPhone::File_ListEx(P2kFileEntry* entries, int count,
                              const ListProgressCallback& progress) {
  if (Fault("File_ListEx") || !Connected() || count < 0) return kFailure;
  // Slots past the listed files get a default entry; progress is reported once per slot, out of
  // count.
  for (int i = 0; i < count; ++i) {
    P2kFileEntry entry;
    if (std::size_t(i) < listed_.size()) {
      entry.FileSize = listed_[i].size;
      std::strncpy(entry.FilePath, listed_[i].path.c_str(), sizeof entry.FilePath - 1);
    }
    entries[i] = entry;
    if (progress) progress(0, i + 1, count);
  }
  return 0;
}

int VirtualPhone::File_Create(const char* path, std::uint32_t) {
  if (Fault("File_Create") || !Connected()) return kFailure;
  const std::optional<fs::path> local = dir_.LocalPath(path ? path : "");
  // path[1] is the volume letter of "/a/..." and is read only after LocalPath accepted the path.
  if (!local || !dir_.HasVolume(path[1])) {
    lastError_ = std::string("no such volume or path: ") + (path ? path : "");
    return kFailure;
  }
  current_ = *local;
  written_.clear();
  writing_ = false;
  return 0;
}

int VirtualPhone::File_SetPointer(int, int) {
  if (Fault("File_SetPointer")) return kFailure;
  return current_ ? 0 : kFailure;
}

int VirtualPhone::File_Read(std::uint8_t* buffer, int size, int) {
  if (Fault("File_Read") || !Connected() || !current_ || size < 0) return kFailure;
  std::error_code ec;
  if (fs::status(*current_, ec).type() == fs::file_type::not_found) {
    lastError_ = "the file does not exist on the phone";
    return kFailure;
  }
  // Only regular files are size-checked here, so an oversized file fails rather than being cut at
  // kMaxTransfer.
  if (fs::is_regular_file(*current_, ec) &&
      fs::file_size(*current_, ec) > std::uintmax_t(kMaxTransfer)) {
    lastError_ = "the file is larger than the 65,535 bytes one transfer carries";
    return kFailure;
  }
  const auto bytes = dir_.ReadFile(*current_, kMaxTransfer, lastError_);
  if (!bytes) return kFailure;
  // Copies at most size bytes; the rest is dropped.
  const std::size_t n = std::min(bytes->size(), std::size_t(size));
  std::copy_n(bytes->begin(), n, buffer);
  return int(n);
}

int VirtualPhone::File_Write(const std::uint8_t* buffer, int size) {
  if (Fault("File_Write") || !Connected() || !current_ || size < 0) return kFailure;
  // The cap applies to all writes since File_Create together, not to each call.
  if (written_.size() + std::size_t(size) > std::size_t(kMaxTransfer)) {
    lastError_ = "more than the 65,535 bytes one transfer carries";
    return kFailure;
  }
  written_.insert(written_.end(), buffer, buffer + size);
  writing_ = true;
  return size;
}

int VirtualPhone::File_Close() {
  if (Fault("File_Close")) return kFailure;
  // The phone stores a written file as it is closed; one it could not store is a failure.
  std::string why;
  // A file that was only read, or none at all, closes as a success without storing; the state is
  // cleared either way.
  const bool stored = !(current_ && writing_) || dir_.Store(*current_, written_, &why);
  if (!stored) lastError_ = "the file could not be stored in the phone's folder: " + why;
  current_.reset();
  written_.clear();
  writing_ = false;
  return stored ? 0 : kFailure;
}

}  // namespace trellune::phone
