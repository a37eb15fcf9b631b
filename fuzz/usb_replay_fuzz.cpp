// Arbitrary bytes as a USB trace a user sends with a problem report, played back as the
// phone: the trace reader, then the USB backend's operations over the replay
// (usb_phone_exercise.h), which must end in answers or clear failures.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "usb_phone.h"
#include "usb_phone_exercise.h"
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
  ExercisePhone(phone);
  return 0;
}
