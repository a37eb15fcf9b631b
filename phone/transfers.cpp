#include "transfers.h"

#include <algorithm>
#include <cmath>

#include "io/file_io.h"

namespace trellune::phone {
namespace fs = std::filesystem;

std::string WriteLocalCopy(const fs::path& path, std::span<const std::uint8_t> bytes) {
  try {
    WriteFileAtomically(path, bytes);
  } catch (const FileError& e) {
    return e.Reason().empty() ? std::string(e.what()) : e.Reason();
  }
  return {};
}

void RemoveLocalCopy(const fs::path& path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (!ec && (fs::is_regular_file(st) || fs::is_symlink(st))) fs::remove(path, ec);
}

namespace {

// A list that ended before the count its phone announced (some phones announce one file
// more than they list) leaves empty entries at its end: they are no files.
void DropEmptyEntries(std::vector<P2kFileEntry>& list, std::size_t from) {
  std::erase_if(list, [&, i = std::size_t(0)](const P2kFileEntry& e) mutable {
    return i++ >= from && e.FilePath[0] == 0;
  });
}

const P2kFileEntry* FindEntry(const std::vector<P2kFileEntry>& list,
                              std::initializer_list<const char*> paths) {
  for (const P2kFileEntry& e : list)
    for (const char* p : paths)
      if (e.Path() == p) return &e;
  return nullptr;
}

}  // namespace

PhoneTransfers::PhoneTransfers(P2kApi& api, PhoneSession& session, Sleeper& sleeper,
                               Progress& progress)
    : api_(api), session_(session), sleeper_(sleeper), progress_(progress), buffer_(65536) {}

TransferResult PhoneTransfers::Fail(const std::string& text) {
  progress_.Close();
  return {text, !session_.PhoneConnected};
}

void PhoneTransfers::SetCaption(const std::string& caption) {
  caption_ = caption;
  progress_.SetCaption(caption);
}

std::vector<char> PhoneTransfers::ParseVolumes(const std::uint8_t* reply, std::size_t size) {
  std::vector<char> volumes;
  for (std::size_t at = 0; at + 1 < size && volumes.size() < 255; at += 3) {
    if (reply[at] == 0 || reply[at] != '/') break;
    volumes.push_back(char(reply[at + 1]));
    if (at + 2 >= size || reply[at + 2] == 0x00) break;
  }
  return volumes;
}

TransferResult PhoneTransfers::ReadVolumes() {
  std::uint8_t reply[kVolInfoBufferSize] = {};
  if (api_.File_VolInfo(reply, int(sizeof reply)) == kFailure)
    return Fail("Error getting volume info");
  session_.PhoneVolumes = ParseVolumes(reply, sizeof reply);
  return {};
}

int PhoneTransfers::OpenPhoneFile(const char* path, std::uint32_t attributes) {
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    if (api_.File_Create(path, attributes) != kFailure) return attempt;
    sleeper_.Sleep(kRetryPauseMs);
  }
  return 0;
}

int PhoneTransfers::CountFiles(const char* pattern) {
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    const int count = api_.File_CountEx(pattern);
    if (count != kFailure) return count;
    sleeper_.Sleep(kRetryPauseMs);
  }
  return kFailure;
}

int PhoneTransfers::ReadOpenFile(int attemptsMade) {
  api_.File_SetPointer(0, 0);
  return api_.File_Read(buffer_.data(), kMaxTransfer, kOpenAttempts - attemptsMade);
}

void PhoneTransfers::OnListProgress(int, int done, int total) {
  const int percent = total > 0 ? int(std::lround(double(done) / double(total) * 100.0)) : 0;
  const std::string caption = caption_ + " " + std::to_string(percent) + "%";
  if (progress_.Caption() != caption) progress_.SetCaption(caption);
  progress_.SetPercent(percent);
}

TransferResult PhoneTransfers::ListVolumeA(std::vector<P2kFileEntry>& list, int* announced) {
  list.clear();
  const int count = CountFiles("/a/*");
  if (count == kFailure || count > kMaxListEntries) return Fail("Error getting file count");
  if (announced) *announced = count;
  list.assign(std::size_t(count), P2kFileEntry{});
  progress_.SetPercent(0);
  SetCaption("Retrieving file list from /a/");
  progress_.Show();
  auto onProgress = [this](int a, int done, int total) { OnListProgress(a, done, total); };
  if (api_.File_ListEx(list.data(), count, onProgress) == kFailure) {
    // What the phone's list looked like goes below: a list refused for its shape is worth a
    // problem report.
    const std::string why = api_.LastError();
    return Fail("Error getting file list" + (why.empty() ? "" : "\n" + why));
  }
  DropEmptyEntries(list, 0);
  return {};
}

TransferResult PhoneTransfers::ReadListedFile(const P2kFileEntry& entry, const std::string& label,
                                              std::size_t& size) {
  const std::string path = entry.Path();
  if (entry.FileSize > std::uint32_t(kMaxTransfer))
    return Fail(label + " on the phone is " + std::to_string(entry.FileSize) +
                " bytes long; a transfer carries at most 65,535 bytes");
  const int attempts = OpenPhoneFile(path.c_str(), entry.Attributes());
  if (!attempts) return Fail("Error opening " + label);
  SetCaption("Reading " + label);
  const int got = ReadOpenFile(attempts);
  if (got == kFailure) return Fail("Error reading " + label);
  if (std::uint32_t(got) < entry.FileSize) {
    api_.File_Close();  // a short read leaves the file open on the phone
    return Fail("Error reading " + label);
  }
  api_.File_Close();  // the bytes are here: a read's close changes nothing
  size = std::size_t(got);
  return {};
}

PhoneFilesRead PhoneTransfers::ReadPhoneFiles(const fs::path& menuTempFile,
                                              const fs::path& midletTempFile) {
  PhoneFilesRead read;
  session_.PhoneFileList.clear();
  // A list left by an earlier phone must never pass for this phone's.
  RemoveLocalCopy(midletTempFile);

  if (!(read.menu = ReadVolumes())) return read;
  if (!(read.menu = ListVolumeA(session_.PhoneFileList))) return read;

  // The menu: its list entry gives its size and attributes; without one there is no menu.
  const P2kFileEntry* menu = FindEntry(session_.PhoneFileList, {kMenuPath});
  if (!menu) {
    read.menu = Fail("Error opening mma_ucp");
    return read;
  }
  std::size_t size = 0;
  if (!(read.menu = ReadListedFile(*menu, "mma_ucp", size))) return read;
  if (const std::string why = WriteLocalCopy(menuTempFile, {buffer_.data(), size}); !why.empty()) {
    read.menu = Fail("Cannot write the copy of mma_ucp to " + menuTempFile.string() + ": " + why);
    return read;
  }

  // The stock menu, when the phone has one. The menu is copied already and stays usable; a
  // stock menu that cannot be read only goes without, and the MIDlet list is still read.
  if (const P2kFileEntry* stock = FindEntry(session_.PhoneFileList, {kStockMenuPath})) {
    if ((read.stockRead = ReadListedFile(*stock, "mma_dcp", size)))
      read.stock.emplace(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(size));
  }

  // The installed-MIDlet list, at either of its two places; a phone without one has no list.
  const P2kFileEntry* j2mest =
      FindEntry(session_.PhoneFileList, {kJ2mestPaths[0], kJ2mestPaths[1]});
  if (!j2mest) {
    progress_.Close();
    return read;
  }
  if (!(read.midlets = ReadListedFile(*j2mest, "J2MEST", size))) return read;
  progress_.Close();
  // The menu is copied already and stays usable; only the list is missing.
  if (const std::string why = WriteLocalCopy(midletTempFile, {buffer_.data(), size});
      !why.empty()) {
    read.midlets =
        Fail("Cannot write the copy of J2MEST to " + midletTempFile.string() + ": " + why);
  }
  return read;
}

std::optional<std::vector<std::uint8_t>> PhoneTransfers::ReadFileQuietly(const std::string& path) {
  if (!session_.PhoneConnected) return std::nullopt;
  std::uint32_t attributes = 0;
  for (const P2kFileEntry& e : session_.PictureList)
    if (e.Path() == path) attributes = e.Attributes();
  if (api_.File_Create(path.c_str(), attributes) == kFailure) return std::nullopt;
  api_.File_SetPointer(0, 0);
  const int got = api_.File_Read(buffer_.data(), kMaxTransfer, 0);
  api_.File_Close();
  if (got == kFailure) return std::nullopt;
  return std::vector<std::uint8_t>(buffer_.begin(), buffer_.begin() + got);
}

PhoneMenuRead PhoneTransfers::ReadPhoneMenu() {
  PhoneMenuRead read;
  std::vector<P2kFileEntry> list;
  int announced = 0;
  if (!(read.result = ListVolumeA(list, &announced))) return read;
  const P2kFileEntry* menu = FindEntry(list, {kMenuPath});
  // "No menu" lets a save go without a backup: only a whole listing may say it.
  if (!menu && !api_.LastListWhole()) {
    read.result = Fail("Error getting file list\nThe phone listed " + std::to_string(list.size()) +
                       " of the " + std::to_string(announced) +
                       " files it announced, and not mma_ucp: whether it has a menu is not known");
    return read;
  }
  if (!menu) {
    progress_.Close();
    read.missing = true;
    return read;
  }
  std::size_t size = 0;
  if (!(read.result = ReadListedFile(*menu, "mma_ucp", size))) return read;
  progress_.Close();
  read.bytes.assign(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(size));
  return read;
}

TransferResult PhoneTransfers::WritePhoneMenu(const fs::path& menuTempFile) {
  session_.SavedToPhone = false;
  std::vector<std::uint8_t> bytes;
  try {
    // One byte more than a transfer carries tells a file too large to send.
    bytes = RegularFile(menuTempFile).ReadPrefix(std::size_t(kMaxTransfer) + 1);
  } catch (const FileError& e) {
    return Fail("Cannot read " + menuTempFile.string() + ": " + e.Reason());
  }
  const std::size_t length = bytes.size();
  std::copy(bytes.begin(), bytes.end(), buffer_.begin());
  if (length > std::size_t(kMaxTransfer))
    return Fail(
        "The menu file is larger than the 65,535 bytes a transfer carries; it was not sent");
  if (!OpenPhoneFile(kMenuPath, 0)) return Fail("Error creating file");
  if (api_.File_Write(buffer_.data(), int(length)) == kFailure) return Fail("Error writing file");
  // The phone stores what was sent when the file is closed: a close that fails is a write
  // that did not happen.
  if (api_.File_Close() == kFailure) return Fail("Error writing file");
  session_.SavedToPhone = true;
  return {};
}

TransferResult PhoneTransfers::RestartPhone() {
  // The phone still runs with the menu it was given when it refuses: it still needs its
  // restart.
  if (api_.P2K_Restart() == kFailure) return Fail("Error restarting the phone");
  session_.SavedToPhone = false;
  return {};
}

TransferResult PhoneTransfers::RetrievePictureList() {
  std::string failed;
  session_.PictureList.clear();
  if (!session_.PhoneConnected) return {};
  if (session_.PhoneVolumes.empty())
    if (TransferResult volumes = ReadVolumes(); !volumes) return volumes;
  progress_.Show();
  auto onProgress = [this](int a, int done, int total) { OnListProgress(a, done, total); };
  auto skip = [&failed](char volume) {
    failed += std::string(failed.empty() ? "" : "\n") + "The pictures of volume " + volume +
              " could not be listed";
  };
  for (char volume : session_.PhoneVolumes) {
    if (volume == 'b') continue;
    const std::string pattern = std::string("/") + volume + "/*.gif";
    const int count = api_.File_CountEx(pattern.c_str());
    if (count == 0) continue;
    if (count < 0 || count > kMaxListEntries) {
      skip(volume);
      continue;
    }
    const std::size_t from = session_.PictureList.size();
    session_.PictureList.resize(from + std::size_t(count));
    progress_.SetPercent(0);
    SetCaption(std::string("Retrieving picture list from volume ") + volume);
    if (api_.File_ListEx(session_.PictureList.data() + from, count, onProgress) == kFailure) {
      session_.PictureList.resize(from);
      skip(volume);
    }
    DropEmptyEntries(session_.PictureList, from);
  }
  progress_.Close();
  return {failed, !session_.PhoneConnected};
}

}  // namespace trellune::phone
