// USB captures of a pull, read back by a reader of their own here (libpcap for pcap, the
// blocks walked by hand for pcapng) and by tshark: every transfer a submission and a
// completion, of the phone's transfer type, with the setup packet and the bytes the phone took.
#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <sys/resource.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "phone/phone_fixture.h"
#include "simulated_device.h"
#include "transfers.h"
#include "usb_capture.h"
#include "usb_phone.h"

namespace trellune::phone::usb {
namespace {

namespace fs = std::filesystem;
using test::PhoneFolder;
using test::ReadFile;

class NoSleep : public Sleeper {
 public:
  void Sleep(int) override {}
};

// One packet read back: its usbmon header's fields and the bytes after it.
struct Packet {
  std::uint64_t id = 0;
  char event = 0;
  std::uint8_t transferType = 0;
  std::uint8_t endpoint = 0;
  bool hasSetup = false;
  std::array<std::uint8_t, 8> setup{};
  std::int32_t status = 0;
  std::uint32_t length = 0;
  std::vector<std::uint8_t> data;
  bool In() const { return (endpoint & 0x80) != 0; }
};

template <typename T>
T At(const std::uint8_t* bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}

// The 64-byte usbmon header in the byte order of the machine that wrote it (this one).
Packet Parse(const std::uint8_t* bytes, std::size_t size) {
  Packet p;
  if (size < 64) {
    ADD_FAILURE() << "a packet of " << size << " bytes has no usbmon header";
    return p;
  }
  p.id = At<std::uint64_t>(bytes, 0);
  p.event = char(bytes[8]);
  p.transferType = bytes[9];
  p.endpoint = bytes[10];
  EXPECT_EQ(bytes[11], 2) << "device";
  EXPECT_EQ(At<std::uint16_t>(bytes, 12), 1) << "bus";
  p.hasSetup = bytes[14] == 0;
  p.status = At<std::int32_t>(bytes, 28);
  p.length = At<std::uint32_t>(bytes, 32);
  EXPECT_EQ(At<std::uint32_t>(bytes, 36), size - 64) << "the data length";
  std::memcpy(p.setup.data(), bytes + 40, 8);
  p.data.assign(bytes + 64, bytes + size);
  return p;
}

std::vector<Packet> ReadPcap(const fs::path& path) {
  char error[PCAP_ERRBUF_SIZE];
  pcap_t* pcap = pcap_open_offline(path.c_str(), error);
  if (!pcap) {
    ADD_FAILURE() << error;
    return {};
  }
  EXPECT_EQ(pcap_datalink(pcap), 220);
  std::vector<Packet> packets;
  pcap_pkthdr* header = nullptr;
  const u_char* data = nullptr;
  int r;
  while ((r = pcap_next_ex(pcap, &header, &data)) == 1) {
    EXPECT_EQ(header->caplen, header->len);
    packets.push_back(Parse(data, header->caplen));
  }
  EXPECT_EQ(r, PCAP_ERROR_BREAK) << pcap_geterr(pcap);  // the end of the file, nothing cut
  pcap_close(pcap);
  return packets;
}

// pcapng: blocks of type, total length, body, total length again. One section header first,
// then the interface (link type 220), then Enhanced Packet blocks on it.
std::vector<Packet> ReadPcapng(const fs::path& path) {
  const std::vector<std::uint8_t> file = ReadFile(path);
  std::vector<Packet> packets;
  bool interface = false;
  for (std::size_t at = 0; at < file.size();) {
    if (file.size() - at < 12) {
      ADD_FAILURE() << "a block cut short at " << at;
      break;
    }
    const std::uint8_t* block = file.data() + at;
    const auto type = At<std::uint32_t>(block, 0);
    const auto total = At<std::uint32_t>(block, 4);
    if (total < 12 || total % 4 != 0 || total > file.size() - at ||
        At<std::uint32_t>(block, total - 4) != total) {
      ADD_FAILURE() << "a block of a wrong length at " << at;
      break;
    }
    if (at == 0) {
      EXPECT_EQ(type, 0x0A0D0D0Au);
      EXPECT_EQ(At<std::uint32_t>(block, 8), 0x1A2B3C4Du);
    } else if (type == 1) {
      EXPECT_FALSE(interface) << "a second interface";
      EXPECT_EQ(At<std::uint16_t>(block, 8), 220);
      interface = true;
    } else if (type == 6) {
      EXPECT_TRUE(interface) << "a packet before its interface";
      EXPECT_EQ(At<std::uint32_t>(block, 8), 0u) << "interface";
      const auto captured = At<std::uint32_t>(block, 20);
      EXPECT_EQ(At<std::uint32_t>(block, 24), captured);
      if (28 + captured > total - 4) {
        ADD_FAILURE() << "a packet longer than its block at " << at;
        break;
      }
      packets.push_back(Parse(block + 28, captured));
    } else {
      ADD_FAILURE() << "a block of type " << type << " at " << at;
    }
    at += total;
  }
  return packets;
}

std::vector<Packet> ReadCapture(const fs::path& path, TraceFormat format) {
  return format == TraceFormat::Pcap ? ReadPcap(path) : ReadPcapng(path);
}

// A phone on the simulated cable, traced through a capture; it may leave the bus after
// `vanishAfter` transfers once connected.
struct CaptureCase {
  std::string name;
  DeviceBehaviour behaviour;
  TraceFormat format;
  int vanishAfter = -1;
};

void PrintTo(const CaptureCase& c, std::ostream* out) {
  *out << c.name;
}

class UsbCapture : public testing::TestWithParam<CaptureCase> {
 protected:
  // Connects and pulls the menu and the J2MEST; whether the pull read the menu.
  bool Pull() {
    auto owned = std::make_unique<SimulatedPhoneDevice>(folder_.Dir());
    SimulatedPhoneDevice& device = *owned;
    device.behaviour = GetParam().behaviour;
    UsbPhone phone(std::make_unique<CaptureTransport>(std::move(owned), capture_.string(),
                                                      GetParam().format),
                   sleeper_);
    PhoneLink link(phone, sleeper_, PhoneLinkHooks{});
    PhoneTransfers transfers(phone, link.Session(), sleeper_, progress_);
    EXPECT_TRUE(link.ConnectPhone()) << phone.LastError();
    phone.Poll();
    device.misbehave.transfersBeforeVanishing = GetParam().vanishAfter;
    const bool read =
        bool(transfers.ReadPhoneFiles(work_ / "mma_temp", work_ / "j2mest_temp").menu);
    EXPECT_EQ(phone.TraceProblem(), "");
    commands_ = device.commands;
    return read;
  }

  void SetUp() override { fs::create_directories(work_); }
  void TearDown() override { fs::remove_all(work_); }

  PhoneFolder folder_{"usb_capture"};
  fs::path work_ = folder_.Dir().parent_path() / (folder_.Dir().filename().string() + "_work");
  fs::path capture_ =
      work_ / (GetParam().format == TraceFormat::Pcap ? "usb.pcap" : "usb.pcapng");
  NoSleep sleeper_;
  test::RecordingProgress progress_;
  std::vector<std::vector<std::uint8_t>> commands_;  // the commands the device took
};

// A bulk command packet as the control packet it stands for (the device keeps it so):
// id, code, argument length, two zero bytes, the arguments.
std::vector<std::uint8_t> AsControlPacket(const std::vector<std::uint8_t>& bulk) {
  if (bulk.size() < 12) return bulk;
  std::vector<std::uint8_t> packet(bulk.begin(), bulk.begin() + 4);
  packet.insert(packet.end(), {bulk[10], bulk[11], 0, 0});
  packet.insert(packet.end(), bulk.begin() + 12, bulk.end());
  return packet;
}

TEST_P(UsbCapture, HoldsEveryTransferOfAPull) {
  const CaptureCase& c = GetParam();
  EXPECT_EQ(Pull(), c.vanishAfter < 0);
  const std::vector<Packet> packets = ReadCapture(capture_, c.format);
  ASSERT_FALSE(packets.empty());
  ASSERT_EQ(packets.size() % 2, 0u);

  const bool bulk = c.behaviour.p2k05;
  const std::uint8_t type = bulk ? 3 : 2;
  const std::uint8_t out = bulk ? 0x02 : 0x00;
  const std::uint8_t in = bulk ? 0x81 : 0x80;
  std::vector<std::vector<std::uint8_t>> taken;  // the OUT data of transfers that succeeded
  int failures = 0;
  for (std::size_t i = 0; i < packets.size(); i += 2) {
    const Packet& s = packets[i];
    const Packet& e = packets[i + 1];
    const std::string at = "transfer " + std::to_string(i / 2);
    ASSERT_EQ(s.event, 'S') << at;
    ASSERT_EQ(e.event, 'C') << at;
    EXPECT_EQ(s.id, e.id) << at;
    if (i > 0) {
      EXPECT_NE(s.id, packets[i - 2].id) << at;
    }
    EXPECT_EQ(s.transferType, type) << at;
    EXPECT_EQ(e.transferType, type) << at;
    EXPECT_TRUE(s.endpoint == out || s.endpoint == in) << at << ": " << int(s.endpoint);
    EXPECT_EQ(e.endpoint, s.endpoint) << at;
    EXPECT_EQ(s.status, -EINPROGRESS) << at;
    EXPECT_FALSE(e.hasSetup) << at;
    EXPECT_EQ(s.hasSetup, !bulk) << at;
    if (s.hasSetup) {  // wLength: the bytes asked for
      EXPECT_EQ(s.setup[6] | s.setup[7] << 8, int(s.length)) << at;
      EXPECT_EQ(s.setup[0] & 0x80, s.endpoint & 0x80) << at;
    }
    if (e.status != 0) {
      EXPECT_EQ(e.status, -EIO) << at;
      EXPECT_EQ(e.length, 0u) << at;
      EXPECT_TRUE(e.data.empty()) << at;
      ++failures;
    } else if (s.In()) {
      EXPECT_TRUE(s.data.empty()) << at;
      EXPECT_EQ(e.data.size(), e.length) << at;
      EXPECT_LE(e.length, s.length) << at;
    } else {
      EXPECT_EQ(s.data.size(), s.length) << at;
      EXPECT_TRUE(e.data.empty()) << at;
      EXPECT_EQ(e.length, s.length) << at;
      taken.push_back(bulk ? AsControlPacket(s.data) : s.data);
    }
  }
  EXPECT_EQ(failures > 0, c.vanishAfter >= 0);
  EXPECT_EQ(taken, commands_);

  // The first command and the first reply poll, as a control transfer's setup packet shows
  // them: bmRequestType, bRequest, wValue, wIndex (the interface) and wLength, little-endian.
  if (!bulk) {
    const std::uint16_t size = std::uint16_t(packets[0].length);
    EXPECT_EQ(packets[0].endpoint, 0x00);
    EXPECT_EQ(packets[0].setup, (std::array<std::uint8_t, 8>{0x41, 0x02, 0, 0, 0x08, 0,
                                                             std::uint8_t(size),
                                                             std::uint8_t(size >> 8)}));
    ASSERT_GE(packets.size(), 4u);
    EXPECT_EQ(packets[2].setup, (std::array<std::uint8_t, 8>{0xC1, 0x00, 0, 0, 0x08, 0, 8, 0}));
  }
}

// tshark reads every packet as USB, of the transfer type, URB type and status written.
TEST_P(UsbCapture, TsharkReadsEveryPacket) {
  Pull();
  const std::vector<Packet> packets = ReadCapture(capture_, GetParam().format);
  ASSERT_FALSE(packets.empty());
  std::ostringstream expected;
  for (const Packet& p : packets) {
    char line[64];
    std::snprintf(line, sizeof line, "0x%02x\t'%c'\t%d\n", p.transferType, p.event, p.status);
    expected << line;
  }

  const fs::path errors = work_ / "tshark-errors";
  const std::string command = "tshark -r '" + capture_.string() +
                              "' -Y usb -T fields -e usb.transfer_type -e usb.urb_type"
                              " -e usb.urb_status 2>'" +
                              errors.string() + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string printed;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, n);
  const int status = pclose(pipe);
  const std::vector<std::uint8_t> said = ReadFile(errors);
  ASSERT_EQ(status, 0) << "tshark (scripts/install-deps installs it) failed: "
                       << std::string(said.begin(), said.end());
  EXPECT_EQ(printed, expected.str());
}

INSTANTIATE_TEST_SUITE_P(
    Phones, UsbCapture,
    testing::Values(CaptureCase{"ControlPcap", {}, TraceFormat::Pcap},
                    CaptureCase{"ControlPcapng", {}, TraceFormat::Pcapng},
                    CaptureCase{"BulkPcap", {.p2k05 = true}, TraceFormat::Pcap},
                    CaptureCase{"BulkPcapng", {.p2k05 = true}, TraceFormat::Pcapng},
                    CaptureCase{"ControlPhoneLeavesPcapng", {}, TraceFormat::Pcapng, 3},
                    CaptureCase{"BulkPhoneLeavesPcap", {.p2k05 = true}, TraceFormat::Pcap, 3}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return info.param.name; });

TEST(TraceFormats, ByNameAndByPath) {
  const struct {
    std::string name;
    std::optional<TraceFormat> format;
  } names[] = {{"text", TraceFormat::Text},     {"pcap", TraceFormat::Pcap},
               {"pcapng", TraceFormat::Pcapng}, {"PCAP", std::nullopt},
               {"", std::nullopt},              {"wireshark", std::nullopt}};
  for (const auto& n : names) EXPECT_EQ(TraceFormatNamed(n.name), n.format) << n.name;

  const struct {
    std::string path;
    TraceFormat format;
  } paths[] = {{"usb.pcap", TraceFormat::Pcap},
               {"/tmp/a.b/usb.pcapng", TraceFormat::Pcapng},
               {"USB.PCAPNG", TraceFormat::Pcapng},
               {"usb.txt", TraceFormat::Text},
               {"usb", TraceFormat::Text},
               {"usb.pcap.txt", TraceFormat::Text},
               {"usb.pcapng/trace", TraceFormat::Text},
               {"usbpcap", TraceFormat::Text}};
  for (const auto& p : paths) EXPECT_EQ(TraceFormatForPath(p.path), p.format) << p.path;
}

// Each format's file starts as its readers expect; one that cannot be written throws, one
// that can no longer be written is told by Problem().
TEST(TraceFormats, FilesAndTheirWriteFailures) {
  const fs::path dir = fs::path(::testing::TempDir()) / "trellune_trace_formats";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto word = [](std::uint32_t magic) {  // in this machine's byte order
    return std::string(reinterpret_cast<const char*>(&magic), 4);
  };
  const struct {
    TraceFormat format;
    std::string head;                     // what the file starts with
    std::vector<std::string> unwritable;  // paths that are refused with their reason
  } formats[] = {{TraceFormat::Text, "+", {"/dev/full"}},  // a time stamp
                 {TraceFormat::Pcap, word(0xA1B2C3D4), {"/dev/full", "/nonexistent/usb"}},
                 {TraceFormat::Pcapng, word(0x0A0D0D0A), {"/dev/full", "/nonexistent/usb"}}};
  for (const auto& f : formats) {
    const std::string at = "format " + std::to_string(int(f.format));
    for (const std::string& path : f.unwritable) {
      try {
        MakeTraceTransport(std::make_unique<SimulatedPhoneDevice>(dir), path, f.format);
        ADD_FAILURE() << at << ": " << path << " taken";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "Cannot write the USB trace " + path + ": " +
                                std::strerror(path == "/dev/full" ? ENOSPC : ENOENT))
            << at;
      }
    }

    const fs::path path = dir / "trace";
    auto trace =
        MakeTraceTransport(std::make_unique<SimulatedPhoneDevice>(dir), path.string(), f.format);
    const std::vector<std::uint8_t> start = ReadFile(path);
    EXPECT_EQ(std::string(start.begin(), start.end()).substr(0, f.head.size()), f.head) << at;

    // The file may grow no further: its next packets fail.
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = was;
    limit.rlim_cur = start.size();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::uint8_t poll[8];
    for (int i = 0; i < 4; ++i) trace->ControlIn({0xC1, 0x00, 0, 8}, poll, sizeof poll);
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(trace->Problem(), "Cannot write the USB trace " + path.string() + ": " +
                                    std::strerror(EFBIG))
        << at;
    EXPECT_EQ(ReadFile(path), start) << at;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace trellune::phone::usb
