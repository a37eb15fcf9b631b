// Arbitrary bytes as what a phone answers on USB: the reply decoder on its own, then the
// USB backend's operations over a transport whose every IN transfer takes its length and
// bytes from the input after its first byte (an exhausted input is a phone that is gone).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "usb_phone.h"
#include "usb_phone_exercise.h"

using namespace trellune::phone;
using namespace trellune::phone::usb;

namespace {

class ScriptedTransport : public UsbTransport {
 public:
  ScriptedTransport(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Start(std::string&) override { return true; }
  PhoneMode Probe() override { return PhoneMode::Command; }
  std::optional<CommandInterface> Open(std::string&) override { return CommandInterface{}; }
  void Close() override {}
  int ControlOut(const ControlRequest&, const std::uint8_t*, std::size_t size) override {
    return at_ < size_ ? int(size) : -1;
  }
  int ControlIn(const ControlRequest&, std::uint8_t* out, std::size_t size) override {
    if (at_ >= size_) return -1;
    // Two bytes of length, then that many bytes of the input (as many as are left).
    std::size_t n = data_[at_++];
    if (at_ < size_) n = n << 8 | data_[at_++];
    n = std::min({n % (size + 1), size, size_ - at_});
    std::memcpy(out, data_ + at_, n);
    at_ += n;
    return int(n);
  }
  int BulkOut(const std::uint8_t*, std::size_t) override { return -1; }
  int BulkIn(std::uint8_t*, std::size_t) override { return -1; }
  bool SendModeSwitch(std::string&) override { return false; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class NoSleep : public Sleeper {
 public:
  void Sleep(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string why;
  if (auto reply = DecodeReply({data + 1, size - 1}, data[0], why))
    if (reply->payload.size() > size) std::abort();

  NoSleep sleeper;
  UsbPhone phone(std::make_unique<ScriptedTransport>(data + 1, size - 1), sleeper);
  if (phone.P2K_Init(nullptr) != 0) std::abort();
  phone.Poll();
  ExercisePhone(phone);
  return 0;
}
