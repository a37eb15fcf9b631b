// trellune-cli phone [--phone usb|DIR] COMMAND: info, pull, push, restart, pictures, against
// the phone on the USB cable (the default) or a virtual phone's folder (the choice may also
// come from TRELLUNE_PHONE).
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace trellune::cli {

struct PhoneCommandArgs {
  std::string phoneDir = "usb";
  std::string usbTrace;                  // every USB exchange is written here
  std::string usbTraceFormat;            // text, pcap or pcapng; empty: by the name
  std::string usbDevice;                 // VID:PID of a phone of another vendor
  std::string profilesDir = "Profiles";  // where the firmware's profile is looked for
  std::string outDir;
  std::string file;
  std::string backupDir = "backups";  // push: where the phone's menu is kept first
  bool json = false;                  // info, pictures: the output as one JSON document
};

void AddPhoneCommands(CLI::App& app, PhoneCommandArgs& args, int& exitCode);

}  // namespace trellune::cli
