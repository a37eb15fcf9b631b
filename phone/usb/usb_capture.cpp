#include "usb_capture.h"

#include <pcap/pcap.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "usb_trace.h"

namespace trellune::phone::usb {
namespace {

constexpr std::uint8_t kControl = 2;  // usbmon's transfer types
constexpr std::uint8_t kBulk = 3;
constexpr std::uint16_t kBus = 1;
constexpr std::uint8_t kDevice = 2;
constexpr std::uint32_t kUrbDirIn = 0x0200;  // URB_DIR_IN among the URB's transfer flags
// No transfer carries more than 64 KiB: every packet goes into the file whole.
constexpr std::uint32_t kSnapLength = 0x40000;

// The header usbmon puts before each packet's data (struct usbmon_packet of Linux's
// Documentation/usb/usbmon.rst, in its 64-byte "mmapped" form), in the byte order of the
// machine that wrote the file, as readers of link type 220 expect.
struct UsbmonHeader {
  std::uint64_t id = 0;  // pairs a submission with its completion
  char event = 0;        // 'S' submission, 'C' completion
  std::uint8_t transferType = 0;
  std::uint8_t endpoint = 0;  // with bit 7 set for IN
  std::uint8_t device = kDevice;
  std::uint16_t bus = kBus;
  char setupFlag = '-';  // 0 when `setup` holds the setup packet
  char dataFlag = 0;     // 0 when data follows; '<' an IN submission, '>' an OUT completion
  std::int64_t seconds = 0;
  std::int32_t microseconds = 0;
  std::int32_t status = 0;       // -EINPROGRESS in a submission; 0 or -errno in a completion
  std::uint32_t length = 0;      // bytes asked for (submission) or moved (completion)
  std::uint32_t captured = 0;    // bytes after the header
  std::uint8_t setup[8] = {};    // bmRequestType, bRequest, wValue, wIndex, wLength (LE)
  std::int32_t interval = 0;
  std::int32_t startFrame = 0;
  std::uint32_t transferFlags = 0;
  std::uint32_t isoDescriptors = 0;
};
static_assert(sizeof(UsbmonHeader) == 64 && offsetof(UsbmonHeader, seconds) == 16 &&
              offsetof(UsbmonHeader, setup) == 40);

// The packet of `h`, stamped now, with the `size` bytes of `data` after it.
std::vector<std::uint8_t> PacketOf(UsbmonHeader h, const std::uint8_t* data, std::size_t size) {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  h.seconds = sinceEpoch.count() / 1000000;
  h.microseconds = std::int32_t(sinceEpoch.count() % 1000000);
  h.captured = std::uint32_t(std::min<std::size_t>(size, kSnapLength - sizeof h));
  std::vector<std::uint8_t> packet(sizeof h + h.captured);
  std::memcpy(packet.data(), &h, sizeof h);
  if (h.captured) std::memcpy(packet.data() + sizeof h, data, h.captured);
  return packet;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<TraceFormat> TraceFormatNamed(const std::string& name) {
  if (name == "text") return TraceFormat::Text;
  if (name == "pcap") return TraceFormat::Pcap;
  if (name == "pcapng") return TraceFormat::Pcapng;
  return std::nullopt;
}

TraceFormat TraceFormatForPath(const std::string& path) {
  const std::string extension = Lower(std::filesystem::path(path).extension().string());
  if (extension == ".pcap") return TraceFormat::Pcap;
  if (extension == ".pcapng") return TraceFormat::Pcapng;
  return TraceFormat::Text;
}

// The file: through libpcap for pcap, by hand for pcapng. Every packet is flushed at once, so
// that a crash keeps what the phone was told.
class CaptureTransport::Writer {
 public:
  Writer(const std::string& path, TraceFormat format) : path_(path) {
    errno = 0;
    // A constructor that throws runs no destructor: what was opened is released here.
    auto fail = [this] {
      const std::string why = Why();
      Release();
      throw std::runtime_error(why);
    };
    if (format == TraceFormat::Pcap) {
      pcap_ = pcap_open_dead(DLT_USB_LINUX_MMAPPED, int(kSnapLength));
      if (!pcap_) fail();
      dumper_ = pcap_dump_open(pcap_, path.c_str());
      if (!dumper_) fail();
    } else {
      file_ = std::fopen(path.c_str(), "wb");
      if (!file_) fail();
      SectionHeader();
      InterfaceDescription();
    }
    if (!Flush()) fail();
  }
  ~Writer() { Release(); }
  void Release() {
    if (dumper_) pcap_dump_close(dumper_);
    if (pcap_) pcap_close(pcap_);
    if (file_) std::fclose(file_);
    dumper_ = nullptr;
    pcap_ = nullptr;
    file_ = nullptr;
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Writes one packet, stamped with the time in its usbmon header; false (errno telling why)
  // when it could not be written.
  bool Packet(const std::vector<std::uint8_t>& bytes) {
    UsbmonHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    const std::int64_t seconds = h.seconds;
    const std::int32_t microseconds = h.microseconds;
    errno = 0;
    if (dumper_) {
      pcap_pkthdr header{};
      header.ts.tv_sec = seconds;
      header.ts.tv_usec = microseconds;
      header.caplen = header.len = std::uint32_t(bytes.size());
      pcap_dump(reinterpret_cast<u_char*>(dumper_), &header, bytes.data());
    } else {
      EnhancedPacket(std::uint64_t(seconds) * 1000000 + std::uint64_t(microseconds), bytes);
    }
    return Flush();
  }

  std::string Why() const {
    return "Cannot write the USB trace " + path_ +
           (errno ? ": " + std::string(std::strerror(errno)) : std::string());
  }

 private:
  bool Flush() {
    if (dumper_) return pcap_dump_flush(dumper_) == 0;
    return std::fflush(file_) == 0 && !std::ferror(file_);
  }

  // pcapng: every block is its type, its total length, its body padded to 4 bytes and its
  // total length again, in the writer's byte order (the Section Header's magic tells it).
  void Block(std::uint32_t type, const std::vector<std::uint8_t>& body) {
    const std::uint32_t padding = (4 - body.size() % 4) % 4;
    const std::uint32_t total = std::uint32_t(12 + body.size() + padding);
    const std::uint8_t zeros[4] = {};
    std::fwrite(&type, 4, 1, file_);
    std::fwrite(&total, 4, 1, file_);
    std::fwrite(body.data(), 1, body.size(), file_);
    std::fwrite(zeros, 1, padding, file_);
    std::fwrite(&total, 4, 1, file_);
  }
  template <typename T>
  static void Put(std::vector<std::uint8_t>& body, T value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    body.insert(body.end(), bytes, bytes + sizeof value);
  }
  // Byte-order magic, version 1.0, section length unknown (-1); no options.
  void SectionHeader() {
    std::vector<std::uint8_t> body;
    Put<std::uint32_t>(body, 0x1A2B3C4D);
    Put<std::uint16_t>(body, 1);
    Put<std::uint16_t>(body, 0);
    Put<std::int64_t>(body, -1);
    Block(0x0A0D0D0A, body);
  }
  // Interface 0: the link type, reserved, the snap length; with no options its timestamps
  // count microseconds.
  void InterfaceDescription() {
    std::vector<std::uint8_t> body;
    Put<std::uint16_t>(body, DLT_USB_LINUX_MMAPPED);
    Put<std::uint16_t>(body, 0);
    Put<std::uint32_t>(body, kSnapLength);
    Block(0x00000001, body);
  }
  // Interface 0, the timestamp's high and low 32 bits, the captured and the original length,
  // the packet; no options.
  void EnhancedPacket(std::uint64_t microseconds, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> body;
    Put<std::uint32_t>(body, 0);
    Put<std::uint32_t>(body, std::uint32_t(microseconds >> 32));
    Put<std::uint32_t>(body, std::uint32_t(microseconds));
    Put<std::uint32_t>(body, std::uint32_t(bytes.size()));
    Put<std::uint32_t>(body, std::uint32_t(bytes.size()));
    body.insert(body.end(), bytes.begin(), bytes.end());
    Block(0x00000006, body);
  }

  std::string path_;
  pcap_t* pcap_ = nullptr;
  pcap_dumper_t* dumper_ = nullptr;
  std::FILE* file_ = nullptr;
};

struct CaptureTransport::Urb {
  std::uint64_t id;
  std::uint8_t transferType;
  std::uint8_t endpoint;
};

CaptureTransport::CaptureTransport(std::unique_ptr<UsbTransport> inner, const std::string& path,
                                   TraceFormat format)
    : inner_(std::move(inner)) {
  if (format == TraceFormat::Text)
    throw std::invalid_argument("A USB capture is written as pcap or pcapng");
  writer_ = std::make_unique<Writer>(path, format);
}

CaptureTransport::~CaptureTransport() = default;

CaptureTransport::Urb CaptureTransport::Submit(std::uint8_t type, std::uint8_t endpoint,
                                               const ControlRequest* setup, std::size_t size,
                                               const std::uint8_t* out) {
  const Urb urb{nextUrbId_++, type, endpoint};
  UsbmonHeader h;
  h.id = urb.id;
  h.event = 'S';
  h.transferType = type;
  h.endpoint = endpoint;
  h.status = -EINPROGRESS;  // as usbmon shows every submission
  h.length = std::uint32_t(size);
  if (setup) {
    const std::uint8_t packet[8] = {setup->requestType,        setup->request,
                                    std::uint8_t(setup->value), std::uint8_t(setup->value >> 8),
                                    std::uint8_t(setup->index), std::uint8_t(setup->index >> 8),
                                    std::uint8_t(size),         std::uint8_t(size >> 8)};
    h.setupFlag = 0;
    std::memcpy(h.setup, packet, sizeof packet);
  }
  const bool in = (endpoint & 0x80) != 0;
  if (in) {
    h.dataFlag = '<';
    h.transferFlags = kUrbDirIn;
  }
  Record(PacketOf(h, out, in ? 0 : size));
  return urb;
}

void CaptureTransport::Complete(const Urb& urb, int moved, const std::uint8_t* in) {
  UsbmonHeader h;
  h.id = urb.id;
  h.event = 'C';
  h.transferType = urb.transferType;
  h.endpoint = urb.endpoint;
  h.status = moved < 0 ? -EIO : 0;
  h.length = moved < 0 ? 0 : std::uint32_t(moved);
  const bool isIn = (urb.endpoint & 0x80) != 0;
  if (isIn)
    h.transferFlags = kUrbDirIn;
  else
    h.dataFlag = '>';
  Record(PacketOf(h, in, isIn && moved > 0 ? std::size_t(moved) : 0));
}

void CaptureTransport::Record(const std::vector<std::uint8_t>& packet) {
  if (!problem_.empty()) return;
  if (!writer_->Packet(packet)) problem_ = writer_->Why();
}

int CaptureTransport::ControlOut(const ControlRequest& r, const std::uint8_t* data,
                                 std::size_t size) {
  const Urb urb = Submit(kControl, 0x00, &r, size, data);
  const int moved = inner_->ControlOut(r, data, size);
  Complete(urb, moved, nullptr);
  return moved;
}

int CaptureTransport::ControlIn(const ControlRequest& r, std::uint8_t* data, std::size_t size) {
  const Urb urb = Submit(kControl, 0x80, &r, size, nullptr);
  const int moved = inner_->ControlIn(r, data, size);
  Complete(urb, moved, data);
  return moved;
}

std::optional<CommandInterface> CaptureTransport::Open(std::string& why) {
  std::optional<CommandInterface> opened = inner_->Open(why);
  if (opened && opened->bulk && opened->bulkIn && opened->bulkOut) {
    bulkIn_ = opened->bulkIn;
    bulkOut_ = opened->bulkOut;
  }
  return opened;
}

int CaptureTransport::BulkOut(const std::uint8_t* data, std::size_t size) {
  const Urb urb = Submit(kBulk, bulkOut_, nullptr, size, data);
  const int moved = inner_->BulkOut(data, size);
  Complete(urb, moved, nullptr);
  return moved;
}

int CaptureTransport::BulkIn(std::uint8_t* data, std::size_t size) {
  const Urb urb = Submit(kBulk, bulkIn_, nullptr, size, nullptr);
  const int moved = inner_->BulkIn(data, size);
  Complete(urb, moved, data);
  return moved;
}

std::unique_ptr<UsbTransport> MakeTraceTransport(std::unique_ptr<UsbTransport> inner,
                                                 const std::string& path, TraceFormat format) {
  if (format == TraceFormat::Text) return std::make_unique<TracingTransport>(std::move(inner), path);
  return std::make_unique<CaptureTransport>(std::move(inner), path, format);
}

}  // namespace trellune::phone::usb
