#include "usb_trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace trellune::phone::usb {
TracingTransport::TracingTransport(std::unique_ptr<UsbTransport> inner, const std::string& path)
    : inner_(std::move(inner)), path_(path) {
  errno = 0;  // what the open leaves in it is the reason given
  out_.open(path, std::ios::trunc);
  if (!out_) throw std::runtime_error(Why());
  Line() << "TRACE trellune USB exchanges\n";
  Flush();
  if (!problem_.empty()) throw std::runtime_error(problem_);
}

std::string TracingTransport::Why() const {
  return "Cannot write the USB trace " + path_ +
         (errno ? ": " + std::string(std::strerror(errno)) : std::string());
}

void TracingTransport::Flush() {
  if (!problem_.empty()) return;
  errno = 0;
  out_.flush();
  if (!out_) problem_ = Why();
}

std::ostream& TracingTransport::Line() {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "+%.6f ", seconds);
  return out_ << stamp;
}

bool TracingTransport::Start(std::string& why) {
  const bool ok = inner_->Start(why);
  Line() << "START " << (ok ? "ok" : "failed: " + why) << '\n';
  Flush();
  return ok;
}

PhoneMode TracingTransport::Probe() {
  const PhoneMode mode = inner_->Probe();
  // Probes come every half second: only changes are worth a line.
  if (!probed_ || mode != lastProbe_) {
    Line() << "PROBE " << PhoneModeName(mode) << '\n';
    Flush();
  }
  probed_ = true;
  lastProbe_ = mode;
  return mode;
}

std::optional<CommandInterface> TracingTransport::Open(std::string& why) {
  const std::optional<CommandInterface> opened = inner_->Open(why);
  if (opened)
    Line() << "OPEN interface " << opened->number << (opened->bulk ? " bulk" : "") << '\n';
  else
    Line() << "OPEN failed: " << why << '\n';
  Flush();
  return opened;
}

void TracingTransport::Close() {
  inner_->Close();
  Line() << "CLOSE\n";
  Flush();
}

void TracingTransport::Transfer(const char* direction, const ControlRequest& r, std::size_t asked,
                                int moved, const std::uint8_t* data, std::size_t shown) {
  char head[80];
  std::snprintf(head, sizeof head, "%s %02X %02X %04X %04X ", direction, r.requestType,
                r.request, r.value, r.index);
  Line() << head;
  Bytes(asked, moved, data, shown);
}

void TracingTransport::Bytes(std::size_t asked, int moved, const std::uint8_t* data,
                             std::size_t shown) {
  out_ << "len=" << asked << ' ';
  if (moved < 0) {
    out_ << "failed\n";
  } else {
    out_ << "ok=" << moved << " |";
    for (std::size_t i = 0; i < shown; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", data[i]);
      out_ << hex;
    }
    out_ << '\n';
  }
  Flush();
}

int TracingTransport::ControlOut(const ControlRequest& r, const std::uint8_t* data,
                                 std::size_t size) {
  const int moved = inner_->ControlOut(r, data, size);
  Transfer("OUT", r, size, moved, data, size);
  return moved;
}

int TracingTransport::ControlIn(const ControlRequest& r, std::uint8_t* data, std::size_t size) {
  const int moved = inner_->ControlIn(r, data, size);
  // An empty poll (two zero bytes) comes hundreds of times while the phone works: kept short.
  Transfer("IN ", r, size, moved, data, moved > 0 ? std::size_t(moved) : 0);
  return moved;
}

int TracingTransport::BulkOut(const std::uint8_t* data, std::size_t size) {
  const int moved = inner_->BulkOut(data, size);
  Line() << "BULK-OUT ";
  Bytes(size, moved, data, size);
  return moved;
}

int TracingTransport::BulkIn(std::uint8_t* data, std::size_t size) {
  const int moved = inner_->BulkIn(data, size);
  Line() << "BULK-IN  ";
  Bytes(size, moved, data, moved > 0 ? std::size_t(moved) : 0);
  return moved;
}

bool TracingTransport::SendModeSwitch(std::string& why) {
  const bool ok = inner_->SendModeSwitch(why);
  Line() << "MODE-SWITCH " << (ok ? "sent" : "failed: " + why) << '\n';
  Flush();
  return ok;
}

}  // namespace trellune::phone::usb
