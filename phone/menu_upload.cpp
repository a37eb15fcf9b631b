#include "menu_upload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "io/file_io.h"

namespace trellune::phone {
namespace fs = std::filesystem;

namespace {

// Local time as the backups' names carry it: 20261211-153000.
std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Creates `path` (never an existing one) holding `bytes`; 0, or the errno of the failure.
int CreateNew(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = 0;
  for (std::size_t done = 0; !error && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : EIO;
    else
      done += std::size_t(n);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (error) ::unlink(path.c_str());
  return error;
}

// "the phone E398", or "the phone" when it did not say what it is.
std::string ThePhone(const BackupLabel& label) {
  return label.phone.empty() ? "the phone" : "the phone " + label.phone;
}

std::string Capitalized(std::string text) {
  if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// What a failed write left on the phone: its menu read back and compared with the one it had.
// A phone that holds something else now is Differs: never taken for the phone it was.
std::string AfterFailedWrite(PhoneTransfers& transfers, const PhoneMenuRead& before,
                             const BackupLabel& label, MenuUpload& upload) {
  const PhoneMenuRead now = transfers.ReadPhoneMenu();
  if (now.result && now.missing == before.missing && now.bytes == before.bytes) {
    if (now.missing)
      return Capitalized(ThePhone(label)) + " did not take the menu; it still has none";
    std::string text =
        Capitalized(ThePhone(label)) + " did not take the menu; its menu is as it was";
    if (!upload.backup.empty()) text += " (it is also kept in " + upload.BackupName() + ")";
    return text;
  }
  upload.result = MenuUpload::Differs;
  if (!now.result)
    return "Whether the menu of " + ThePhone(label) +
           " changed cannot be told: it could not be read back (" + now.result.error + "); " +
           upload.PreviousMenu();
  return "The menu of " + ThePhone(label) + " changed all the same and may be damaged; " +
         upload.PreviousMenu();
}

}  // namespace

std::string MenuUpload::BackupName() const {
  return (backup.parent_path().filename() / backup.filename()).string();
}

std::string MenuUpload::PreviousMenu() const {
  if (backup.empty()) return "the phone had no menu before";
  return "the phone's previous menu is in " + BackupName();
}

fs::path KeepBackup(const fs::path& backupDir, const std::vector<std::uint8_t>& bytes,
                    std::string& why, const BackupLabel& label) {
  std::error_code ec;
  fs::create_directories(backupDir, ec);
  if (ec) {
    why = "Cannot create " + backupDir.string() + ": " + ec.message();
    return {};
  }
  const std::string stamp = Stamp();
  for (int n = 1; n < 1000; ++n) {
    const fs::path path =
        backupDir / ("mma_ucp-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()));
    const int error = CreateNew(path, bytes);
    if (error == EEXIST) continue;
    if (error) {
      why = "Cannot write " + path.string() + ": " + std::strerror(error);
      return {};
    }
    // The label only tells whose menu it is: a backup without one is a backup still.
    if (!label.phone.empty() || !label.firmware.empty()) {
      const std::string text = "phone: " + label.phone + "\nfirmware: " + label.firmware + "\n";
      fs::path labelPath = path;
      labelPath += ".txt";
      CreateNew(labelPath, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    return path;
  }
  why = "Cannot write a backup in " + backupDir.string() + ": every name is taken";
  return {};
}

namespace {

// A label is two short lines ("phone: E398", "firmware: ...").
constexpr std::size_t kLabelLimit = 4096;

// A name as a warning may show it: control characters written \n, \t or \xNN.
std::string Escaped(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool HasControlCharacter(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace

BackupList ListBackups(const fs::path& backupDir) {
  BackupList list;
  std::error_code ec;
  const fs::file_status folder = fs::status(backupDir, ec);
  if (folder.type() == fs::file_type::not_found) return list;  // none kept yet
  if (ec) {
    list.problem = "Cannot list the backups in " + backupDir.string() + ": " + ec.message();
    return list;
  }
  if (!fs::is_directory(folder)) {
    list.problem = "Cannot list the backups in " + backupDir.string() + ": it is not a folder";
    return list;
  }
  fs::directory_iterator it(backupDir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& file = *it;
    const std::string name = file.path().filename().string();
    if (!name.starts_with("mma_ucp-") || name.ends_with(".txt")) continue;
    // A backup is a file the program wrote: a link, whatever it leads to, is none.
    std::error_code typeError;
    if (!file.is_regular_file(typeError) || file.is_symlink(typeError)) continue;
    if (HasControlCharacter(name)) {
      list.warnings.push_back("Left out " + (backupDir / Escaped(name)).string() +
                              ": its name holds a control character; rename it to list it");
      continue;
    }
    BackupEntry entry;
    entry.path = file.path();
    std::error_code sizeError;
    entry.size = file.file_size(sizeError);
    // mma_ucp-YYYYMMDD-HHMMSS[-N]
    const std::string stamp = name.substr(8);
    if (stamp.size() >= 15 && stamp[8] == '-')
      entry.when = stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
                   stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
    // The label only tells whose menu it is: a backup whose label cannot be read is listed
    // without one.
    fs::path labelPath = file.path();
    labelPath += ".txt";
    std::error_code labelError;
    if (fs::status(labelPath, labelError).type() != fs::file_type::not_found) {
      try {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(labelPath, kLabelLimit);
        std::istringstream label(std::string(bytes.begin(), bytes.end()));
        for (std::string line; std::getline(label, line);) {
          if (line.ends_with('\r')) line.pop_back();
          if (HasControlCharacter(line)) continue;  // it could forge a column of a listing
          if (line.starts_with("phone: ")) entry.label.phone = line.substr(7);
          if (line.starts_with("firmware: ")) entry.label.firmware = line.substr(10);
        }
      } catch (const FileError& e) {
        list.warnings.push_back(std::string(e.what()) + "; the backup is listed without it");
      }
    }
    list.entries.push_back(std::move(entry));
  }
  if (ec) {
    list.problem = "Cannot list the backups in " + backupDir.string() + ": " + ec.message();
    list.entries.clear();
    return list;
  }
  // By the time in the name, then by the "-N" a second backup of the same second has.
  auto order = [](const BackupEntry& e) {
    const std::string name = e.path.filename().string();
    const int n = name.size() > 24 && name[23] == '-' ? std::atoi(name.c_str() + 24) : 1;
    return std::pair{name.substr(0, 23), n};
  };
  std::sort(list.entries.begin(), list.entries.end(),
            [&](const BackupEntry& a, const BackupEntry& b) { return order(a) > order(b); });
  return list;
}

MenuUpload UploadMenu(PhoneTransfers& transfers, const fs::path& menuFile,
                      const std::vector<std::uint8_t>& bytes, const fs::path& backupDir,
                      const BackupLabel& label, const PhoneMenuRead* read) {
  MenuUpload upload;
  const PhoneMenuRead current = read ? *read : transfers.ReadPhoneMenu();
  if (!current.result) {
    upload.problem = current.result.error +
                     "\nThe phone's menu could not be backed up; nothing was sent to the phone";
    return upload;
  }
  if (!current.missing) {
    std::string why;
    upload.backup = KeepBackup(backupDir, current.bytes, why, label);
    if (upload.backup.empty()) {
      upload.problem = why +
                       "\nThe phone's menu could not be backed up; nothing was sent to "
                       "the phone";
      return upload;
    }
  }
  if (TransferResult written = transfers.WritePhoneMenu(menuFile); !written) {
    // The transfer's own text comes first; below it, what the phone holds now, as reading it
    // back tells, and where its menu was kept.
    upload.problem = written.error + "\n" + AfterFailedWrite(transfers, current, label, upload);
    return upload;
  }
  const PhoneMenuRead back = transfers.ReadPhoneMenu();
  if (!back.result || back.missing || back.bytes != bytes) {
    // What the phone holds now is not what was sent: never taken for a success.
    upload.result = MenuUpload::Differs;
    upload.problem = "The menu on the phone differs from what was sent; " + upload.PreviousMenu();
    return upload;
  }
  upload.result = MenuUpload::Sent;
  return upload;
}

}  // namespace trellune::phone
