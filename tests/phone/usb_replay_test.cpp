// A phone played back from a USB trace: the traces of tests/data/usb-traces, which the
// command line recorded against a simulated copy of demo/phone (scripts/record-usb-traces),
// given to the program in-process as the command line connects (USB started, one probe, a
// phone in modem mode switched, the phone opened and identified), then pulling or pushing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "menu_upload.h"
#include "phone/phone_fixture.h"
#include "phone_link.h"
#include "transfers.h"
#include "usb_phone.h"
#include "usb_replay.h"

namespace trellune::phone::usb {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

const fs::path kSource = TRELLUNE_SOURCE_DIR;
const fs::path kTraces = kSource / "tests/data/usb-traces";
// The phone folder the traces were recorded from, and what it says it is.
const fs::path kPhoneFiles = kSource / "demo/phone/fs";
const std::string kStatus = "Phone: E398  [R3443H1_G_0A.65.45R] ";

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A folder of the test's own, emptied before and after.
class WorkFolder {
 public:
  WorkFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) /
           ("usb_replay_" + std::string(info->test_suite_name()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~WorkFolder() { fs::remove_all(dir_); }
  fs::path operator/(const std::string& name) const { return dir_ / name; }

 private:
  fs::path dir_;
};

// The program over a replayed phone, connected.
class Replayed {
 public:
  explicit Replayed(const fs::path& trace) {
    auto transport = std::make_unique<ReplayTransport>(trace);
    replay = transport.get();
    phone = std::make_unique<UsbPhone>(std::move(transport), sleeper);
    link = std::make_unique<PhoneLink>(*phone, sleeper, PhoneLinkHooks{});
    transfers = std::make_unique<PhoneTransfers>(*phone, link->Session(), sleeper, progress);
    link->ConnectPhone();
    phone->Poll();
    if (phone->ModemPhonePresent() && phone->SwitchToCommandMode(nullptr)) phone->Poll();
  }
  // Reads the phone's menu and writes `menu` over it, as `phone push` does.
  MenuUpload Push(const fs::path& menu, const fs::path& backups) {
    const PhoneMenuRead current = transfers->ReadPhoneMenu();
    EXPECT_TRUE(current.result) << current.result.error;
    return UploadMenu(*transfers, menu, ReadFile(menu), backups, {}, &current);
  }

  test::RecordingSleeper sleeper;
  test::RecordingProgress progress;
  ReplayTransport* replay = nullptr;
  std::unique_ptr<UsbPhone> phone;
  std::unique_ptr<PhoneLink> link;
  std::unique_ptr<PhoneTransfers> transfers;
};

// What is left of a recording once the program did all it had to: the CLOSE of the phone
// let go (the last line).
void OnlyTheCloseIsLeft(const Replayed& r, const fs::path& trace) {
  const std::vector<std::string> lines = Lines(trace);
  ASSERT_TRUE(r.replay->NextLine()) << trace;
  EXPECT_EQ(*r.replay->NextLine(), lines.size()) << trace;
  EXPECT_TRUE(lines.back().ends_with(" CLOSE")) << lines.back();
}

// A line of a trace split at its bytes, and put together again.
struct TraceLine {
  std::string head;  // up to "|"
  std::vector<std::uint8_t> bytes;

  explicit TraceLine(const std::string& line) {
    const std::size_t bar = line.find(" |");
    head = line.substr(0, bar == std::string::npos ? line.size() : bar + 2);
    std::istringstream hex(bar == std::string::npos ? "" : line.substr(bar + 2));
    for (unsigned byte; hex >> std::hex >> byte;) bytes.push_back(std::uint8_t(byte));
  }
  std::string Text() const {
    std::string text = head;
    for (std::uint8_t b : bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", b);
      text += hex;
    }
    return text;
  }
  bool Is(const char* exchange) const { return head.find(exchange) != std::string::npos; }
  // Moves the packet id at `at` 0x5A5 further and sets its bits 12-15 to `high`.
  void MoveId(std::size_t at, std::uint16_t high) {
    if (at + 2 > bytes.size()) return;
    const std::uint16_t id = std::uint16_t(high | ((GetU16(bytes, at) + 0x5A5) & 0x0FFF));
    bytes[at] = std::uint8_t(id >> 8);
    bytes[at + 1] = std::uint8_t(id);
  }
};

// The same session as a phone would give it that counted its packets from elsewhere, set
// bits 12-14 of its reply ids and made each reply wait for three empty polls; with CR LF
// line ends, as a trace mailed from another system may come.
std::string FromAnotherPhone(const fs::path& trace) {
  std::string text;
  for (const std::string& line : Lines(trace)) {
    TraceLine t(line);
    if (t.Is(" OUT 41 02 ") || t.Is(" BULK-OUT "))
      t.MoveId(0, 0);
    else if (t.Is(" IN  C1 01 ") && t.bytes.size() >= 2)
      t.MoveId(2 * std::size_t(GetU16(t.bytes, 0)) + 4, 0xF000);
    else if (t.Is(" BULK-IN "))
      t.MoveId(4, 0xF000);
    else if (t.Is(" IN  C1 00 ") && t.bytes.size() > 2)
      for (int i = 0; i < 3; ++i) text += "+0.000000 IN  C1 00 0000 0008 len=8 ok=2 | 00 00\r\n";
    text += t.Text() + "\r\n";
  }
  return text;
}

// A pull replays to the files of the phone it was recorded from: over control transfers, over
// bulk endpoints, from a phone first switched from modem mode, and from a recording whose
// packet ids and empty polls are not the program's. Each reply comes at the program's first
// poll.
TEST(UsbReplay, RecordedPullsGiveThePhonesFiles) {
  struct Case {
    const char* name;
    const char* trace;
    bool fromAnotherPhone;
  } cases[] = {
      {"control transfers", "pull.trace", false},
      {"bulk endpoints (P2k05)", "pull-p2k05.trace", false},
      {"a phone in modem mode", "pull-modem.trace", false},
      {"control transfers, other ids and empty polls", "pull.trace", true},
      {"bulk endpoints, other ids", "pull-p2k05.trace", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder work;
    fs::path trace = kTraces / c.trace;
    if (c.fromAnotherPhone) {
      const std::string text = FromAnotherPhone(trace);
      // The first command, a seem read, as the other phone counted it.
      ASSERT_NE(text.find("| 05 A5 00 20 "), std::string::npos);
      trace = work / "trace";
      Write(trace, text);
    }
    Replayed r(trace);
    EXPECT_EQ(r.link->Indicators().StatusText, kStatus);
    const PhoneFilesRead read =
        r.transfers->ReadPhoneFiles(work / "mma_temp", work / "j2mest_temp");
    ASSERT_TRUE(read.menu) << read.menu.error << "\n" << r.replay->Problem();
    ASSERT_TRUE(read.stockRead) << read.stockRead.error;
    ASSERT_TRUE(read.midlets) << read.midlets.error;
    EXPECT_EQ(ReadFile(work / "mma_temp"), ReadFile(kPhoneFiles / "a/mobile/system/mma_ucp"));
    EXPECT_EQ(read.stock, ReadFile(kPhoneFiles / "a/mobile/system/mma_dcp"));
    EXPECT_EQ(ReadFile(work / "j2mest_temp"), ReadFile(kPhoneFiles / "a/mobile/kjava/J2MEST"));
    EXPECT_EQ(r.replay->Problem(), "");
    EXPECT_EQ(std::count(r.sleeper.pauses.begin(), r.sleeper.pauses.end(), kReplyPollPauseMs), 0);
    OnlyTheCloseIsLeft(r, trace);
  }
}

// A command the recorded phone never answered (its program polled in vain, gave up and sent
// it again) goes unanswered in the replay too: the program waits out its time limit, with
// nothing but empty polls, and the command sent again is answered.
TEST(UsbReplay, AReplyNeverGivenIsNotGiven) {
  WorkFolder work;
  std::string text;
  bool unanswered = false;
  for (const std::string& line : Lines(kTraces / "info.trace")) {
    text += line + "\n";
    if (!unanswered && line.find(" OUT 41 02 ") != std::string::npos) {
      text += "+0.1 IN  C1 00 0000 0008 len=8 ok=2 | 00 00\n";
      text += "+0.2 IN  C1 00 0000 0008 len=8 ok=2 | 00 00\n";
      text += line + "\n";
      unanswered = true;
    }
  }
  Write(work / "trace", text);
  Replayed r(work / "trace");
  EXPECT_EQ(r.link->Indicators().StatusText, kStatus);
  EXPECT_EQ(r.replay->Problem(), "");
  EXPECT_EQ(std::count(r.sleeper.pauses.begin(), r.sleeper.pauses.end(), kReplyPollPauseMs),
            kReplyTimeLimitMs / kReplyPollPauseMs);
}

// The push of the menu that was pushed when the trace was made: the phone's menu is kept
// first, then written and read back identical.
TEST(UsbReplay, TheRecordedPushReplays) {
  WorkFolder work;
  const fs::path trace = kTraces / "push.trace";
  Replayed r(trace);
  EXPECT_EQ(r.link->Indicators().StatusText, kStatus);
  const MenuUpload upload = r.Push(kTraces / "pushed_mma_ucp", work / "backups");
  EXPECT_EQ(upload.result, MenuUpload::Sent) << upload.problem << "\n" << r.replay->Problem();
  EXPECT_EQ(ReadFile(upload.backup), ReadFile(kPhoneFiles / "a/mobile/system/mma_ucp"));
  EXPECT_EQ(r.replay->Problem(), "");
  OnlyTheCloseIsLeft(r, trace);
}

// The first request that is not the recording's ends the replay: the problem says what the
// program sent and what the recording holds there (or that it had ended), every transfer
// fails from then on and the phone is gone for a probe.
TEST(UsbReplay, TheFirstDifferenceEndsTheReplay) {
  WorkFolder work;
  // The push trace's writes carry pushed_mma_ucp, 1 KiB each: the first that the demo
  // menu's bytes do not match is where a push of the demo menu parts from the recording.
  const fs::path push = kTraces / "push.trace";
  const std::vector<std::uint8_t> demoMenu = ReadFile(kSource / "demo/menus/mma_ucp_36");
  std::size_t writeLine = 0, writeLength = 0;
  const std::vector<std::string> pushLines = Lines(push);
  for (std::size_t i = 0, chunk = 0; i < pushLines.size() && !writeLine; ++i) {
    const TraceLine t(pushLines[i]);
    if (!t.Is(" OUT 41 02 ") || t.bytes.size() < 16 || GetU32(t.bytes, 8) != kFileWrite) continue;
    const std::size_t at = chunk++ * kMaxChunk;
    const std::vector<std::uint8_t> sent(t.bytes.begin() + 16, t.bytes.end());
    const std::vector<std::uint8_t> demo(
        demoMenu.begin() + std::ptrdiff_t(std::min(at, demoMenu.size())),
        demoMenu.begin() + std::ptrdiff_t(std::min(at + kMaxChunk, demoMenu.size())));
    if (sent != demo) {
      writeLine = i + 1;
      writeLength = t.bytes.size();
    }
  }
  ASSERT_NE(writeLine, 0u) << "the pushed menu is the demo menu";

  const fs::path info = kTraces / "info.trace";
  // The pull trace cut after the phone was identified (its second reply read).
  const std::vector<std::string> pullLines = Lines(kTraces / "pull.trace");
  std::string cut;
  for (std::size_t i = 0, reads = 0; i < pullLines.size() && reads < 2; ++i) {
    cut += pullLines[i] + "\n";
    if (pullLines[i].find(" IN  C1 01 ") != std::string::npos) ++reads;
  }
  Write(work / "cut.trace", cut);

  struct Case {
    const char* name;
    fs::path trace;
    std::function<bool(Replayed&)> run;  // whether the program got done
    std::string sent;                    // the problem, from its start
    std::string recorded;                // how it ends ("| ": bytes follow)
  } cases[] = {
      {"a push of another menu", push,
       [&](Replayed& r) {
         return r.Push(kSource / "demo/menus/mma_ucp_36", work / "backups").result ==
                MenuUpload::Sent;
       },
       "The replay of " + push.string() + " ends: the program sent OUT 41 02 0000 0008 len=",
       ", where line " + std::to_string(writeLine) +
           " of the recording has OUT 41 02 0000 0008 "
           "len=" +
           std::to_string(writeLength) + " | "},
      {"a pull where `phone info` was recorded", info,
       [&](Replayed& r) {
         return bool(r.transfers->ReadPhoneFiles(work / "mma_temp", work / "j2mest_temp").menu);
       },
       "The replay of " + info.string() + " ends: the program sent OUT 41 02 0000 0008 len=",
       ", where line " + std::to_string(Lines(info).size()) + " of the recording has CLOSE"},
      {"a recording that ends early", work / "cut.trace",
       [&](Replayed& r) {
         return bool(r.transfers->ReadPhoneFiles(work / "mma_temp", work / "j2mest_temp").menu);
       },
       "The replay of " + (work / "cut.trace").string() +
           " ends: the program sent OUT 41 02 0000 0008 len=",
       " after the recording ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replayed r(c.trace);
    EXPECT_EQ(r.link->Indicators().StatusText, kStatus);
    EXPECT_FALSE(c.run(r));
    const std::string problem = r.replay->Problem();
    EXPECT_TRUE(problem.starts_with(c.sent)) << problem;
    if (c.recorded.ends_with("| ")) {
      EXPECT_NE(problem.find(c.recorded), std::string::npos) << problem;
    } else {
      EXPECT_TRUE(problem.ends_with(c.recorded)) << problem;
    }

    // Nothing answers any more, and the first difference stays the one said.
    std::uint8_t bytes[8] = {};
    EXPECT_EQ(r.replay->ControlOut({0x41, 0x02, 0, 8}, bytes, sizeof bytes), -1);
    EXPECT_EQ(r.replay->ControlIn({0xC1, 0x00, 0, 8}, bytes, sizeof bytes), -1);
    EXPECT_EQ(r.replay->BulkIn(bytes, sizeof bytes), -1);
    EXPECT_EQ(r.replay->Probe(), PhoneMode::Absent);
    EXPECT_EQ(r.replay->Problem(), problem);
    EXPECT_EQ(r.phone->TraceProblem(), problem);
  }
}

// A trace that cannot be read, or holds a line no trace holds, is refused at once, with the
// file and the line.
TEST(UsbReplay, UnreadableOrGarbledTracesAreRefused) {
  WorkFolder work;
  const std::string header = "+0.000000 TRACE trellune USB exchanges\n";
  const std::string start = "+0.000100 START ok\n+0.000200 PROBE command\n";
  const std::vector<std::uint8_t> menu = ReadFile(kSource / "demo/menus/mma_ucp_36");
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: the file is made otherwise
    std::string message;              // after "Cannot replay the USB trace FILE"
  } cases[] = {
      {"no such file", std::nullopt, ": No such file or directory"},
      {"a folder", std::nullopt, ": it is a folder"},
      {"a named pipe", std::nullopt, ": it is a named pipe (FIFO), not a regular file"},
      {"an empty file", "", ": the file is empty"},
      {"a menu", std::string(menu.begin(), menu.end()),
       ": it is not a USB trace (its first line is not \"+SECONDS TRACE ...\")"},
      {"a line without its seconds", header + "START ok\n",
       ", line 2: it does not begin with the seconds of the trace (+SECONDS): \"START ok\""},
      {"an exchange no trace writes", header + start + "+0.1 WIGGLE 3\n",
       ", line 4: no exchange of a trace is called \"WIGGLE\": \"+0.1 WIGGLE 3\""},
      {"a probe of no state", header + "+0.1 PROBE sideways\n",
       ", line 2: a probe finds a phone in command or modem mode, or absent"},
      {"bytes sent cut short", header + start + "+0.1 OUT 41 02 0000 0008 len=16 ok=16 | 00 01\n",
       ", line 4: 2 bytes are shown where 16 belong"},
      {"more bytes come than were asked", header + "+0.1 IN  C1 00 0000 0008 len=8 ok=9 | 00\n",
       ", line 2: more bytes moved than len= allows"},
      {"a byte that is no hex", header + start + "\n+0.1 IN  C1 00 0000 0008 len=8 ok=2 | 00 0G\n",
       ", line 5: \"0G\" is not a byte in hex"},
      {"request fields missing", header + "+0.1 OUT 41 02 len=2 ok=2 | 00 01\n",
       ", line 2: the request's fields (bmRequestType bRequest wValue wIndex) are not all there "
       "in hex"},
      {"an open without its interface", header + "+0.1 OPEN interface\n",
       ", line 2: the interface's number is missing"},
      {"two traces in one file", header + start + header, ", line 4: a second trace begins here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = work / (std::string("trace-") + c.name);
    if (c.text) {
      Write(file, *c.text);
    } else if (c.message == ": it is a folder") {
      fs::create_directories(file);
    } else if (c.message.find("named pipe") != std::string::npos) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    try {
      ReplayTransport replay(file);
      ADD_FAILURE() << "the trace was read";
    } catch (const std::runtime_error& e) {
      const std::string expected = "Cannot replay the USB trace " + file.string() + c.message;
      EXPECT_TRUE(std::string(e.what()).starts_with(expected)) << e.what();
    }
  }
}

}  // namespace
}  // namespace trellune::phone::usb
