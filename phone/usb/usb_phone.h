// The phone-access operations over USB: P2kApi on the command protocol. A phone's arrival
// and departure are found by probing the bus at each Poll(); its command interface is opened
// when it arrives. The interface's whole-file reads and writes travel as 1 KiB protocol
// reads and writes.
//
// Real phones refuse a read at the end of a file, so a read asks for exactly what the file
// still holds: the backend keeps each file's size from the phone's listings (and lists the
// file's volume itself before opening a file no listing has shown). A phone opens one file
// at a time and keeps it open until told otherwise, so a failed read, write or seek is
// followed by a close, and an open the phone refuses is tried once more after a close (a run
// that failed earlier may have left a file open).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "p2k_api.h"
#include "p2k_protocol.h"
#include "usb_transport.h"

namespace trellune::phone::usb {

class UsbPhone : public P2kApi {
 public:
  UsbPhone(std::unique_ptr<UsbTransport> transport, Sleeper& sleeper);
  ~UsbPhone() override;

  int P2K_Init(PhoneStateCallback onState) override;
  int P2K_Restart() override;
  int Seem_Read(int seem, int record, int offset, int length, std::uint8_t* buffer) override;
  int File_VolInfo(std::uint8_t* buffer, int size) override;
  int File_CountEx(const char* pattern) override;
  int File_ListEx(P2kFileEntry* entries, int count, const ListProgressCallback& progress) override;
  bool LastListWhole() const override { return listWhole_; }
  int File_Create(const char* path, std::uint32_t attributes) override;
  int File_SetPointer(int offset, int origin) override;
  int File_Read(std::uint8_t* buffer, int size, int attemptsLeft) override;
  int File_Write(const std::uint8_t* buffer, int size) override;
  int File_Close() override;
  void Poll() override;

  // A phone on the cable that is still a modem: it takes commands only once switched.
  bool ModemPhonePresent() const override { return lastMode_ == PhoneMode::Modem; }
  // Switches a modem-mode phone to command mode and waits (up to ten seconds) for it to come
  // back; `caption` is told what is going on. False, with LastError(), when it did not.
  bool SwitchToCommandMode(const std::function<void(const std::string&)>& caption) override;

  // Why the last operation failed.
  std::string LastError() const override { return lastError_; }
  std::string TraceProblem() const override { return transport_->Problem(); }
  P2kProtocol& Protocol() { return protocol_; }

 private:
  bool Connected() const { return open_; }
  int Fail(const std::string& why);
  // A file command: the sub-command, then its arguments. Send() gives whatever reply came
  // (nullopt, reported, when none did); File() also takes a failure result for a failure.
  std::optional<Reply> Send(FileOperation operation, const std::vector<std::uint8_t>& args,
                            const char* what);
  std::optional<Reply> File(FileOperation operation, const std::vector<std::uint8_t>& args,
                            const char* what);
  void Disconnect();
  // Closes the open file after a failed operation, keeping that failure's LastError(). A
  // phone that is gone is not asked.
  void CloseAfterFailure();
  // Reads the records of the last count, `count` at most, in requests of a few; each
  // record's size is remembered. The number of records, or kFailure.
  int ListRecords(int count, const std::function<void(const P2kFileEntry&)>& onRecord);
  // The size of a phone file as the listings show it; 0 for a file missing from a listing
  // of its whole volume, nullopt when no listing tells.
  std::optional<std::uint32_t> KnownSize(const std::string& path) const;
  // Lists volume `volume` whole, for the sizes of its files.
  void LookUpSizes(char volume);

  std::unique_ptr<UsbTransport> transport_;
  Sleeper& sleeper_;
  P2kProtocol protocol_;
  PhoneStateCallback onState_;
  bool started_ = false;
  bool open_ = false;
  bool reported_ = false;
  PhoneMode lastMode_ = PhoneMode::Absent;
  int restartPolls_ = 0;  // polls left for a restarting phone to leave the bus
  int listed_ = 0;        // files the last File_CountEx matched
  char listingVolume_ = 0;  // the volume of the last count when it was "/L/*", else 0
  bool listWhole_ = false;  // the last listing gave every file its count announced
  // The phone may still hold a file open: a transfer failed while one was, and no close
  // could be sent. The next connection closes it first.
  bool closeOnConnect_ = false;
  std::string lookupProblem_;  // why the last look-up of sizes failed
  // What the listings showed: sizes by path, the volumes listed whole, and the files
  // written since (their size is the phone's to say).
  std::map<std::string, std::uint32_t> sizes_;
  std::set<char> listedVolumes_;
  std::set<std::string> unsized_;
  // The open file.
  bool fileOpen_ = false;
  std::string openPath_;
  std::optional<std::uint32_t> openSize_;
  std::optional<std::size_t> position_;  // unknown after a seek from an unknown end
  std::size_t written_ = 0;  // bytes written since the file was opened
  std::string lastError_;
};

}  // namespace trellune::phone::usb
