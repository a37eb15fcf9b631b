// Arbitrary bytes as a USB trace a user sends with a problem report, played back as the
// phone: the trace reader, then the USB backend's operations over the replay (identification,
// a listing, a read and a write), which must end in answers or clear failures.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "usb_phone.h"
#include "usb_replay.h"

using namespace trellune::phone;
using namespace trellune::phone::usb;

namespace {

class NoSleep : public Sleeper {
 public:
  void Sleep(int) override {}
};

// One in-memory file, rewritten for each input.
const std::string& TraceFile(int& fd) {
  static int file = memfd_create("trace", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  fd = file;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = -1;
  const std::string& path = TraceFile(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
  std::unique_ptr<ReplayTransport> replay;
  try {
    replay = std::make_unique<ReplayTransport>(path);
  } catch (const std::runtime_error&) {
    return 0;
  }
  NoSleep sleeper;
  UsbPhone phone(std::move(replay), sleeper);
  if (phone.P2K_Init(nullptr) != 0) return 0;
  for (int i = 0; i < 3; ++i) phone.Poll();
  std::vector<std::uint8_t> buffer(kMaxTransfer + 1);
  if (phone.Seem_Read(0x0117, 1, 0, 0, buffer.data()) > int(kSeemBufferSize)) std::abort();
  const int count = phone.File_CountEx("/a/*");
  if (count > 0) {
    std::vector<P2kFileEntry> list(std::size_t(std::min(count, 64)));
    phone.File_ListEx(list.data(), int(list.size()), nullptr);
    for (const P2kFileEntry& e : list)
      if (e.Path().size() >= sizeof e.FilePath) std::abort();
  }
  if (phone.File_Create("/a/mobile/system/mma_ucp", 0) == 0) {
    if (phone.File_Read(buffer.data(), kMaxTransfer, 0) > kMaxTransfer) std::abort();
    phone.File_Close();
  }
  if (phone.File_Create("/a/mobile/system/mma_ucp", 0) == 0) {
    phone.File_Write(buffer.data(), 100);
    phone.File_Close();
  }
  phone.P2K_Restart();
  phone.Poll();
  return 0;
}
