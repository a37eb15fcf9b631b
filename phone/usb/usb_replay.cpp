#include "usb_replay.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <stdexcept>

#include "io/file_io.h"
#include "p2k_protocol.h"

namespace trellune::phone::usb {
namespace {

// Bytes shown of each side when the replay ends: enough to tell the command, and the place
// where the two first differ when that lies further in.
constexpr std::size_t kShownBytes = 16;

bool IsPoll(const ControlRequest& r) {
  return r.requestType == 0xC1 && r.request == 0x00;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// A whole word as a number of the given base; nullopt for anything else.
std::optional<unsigned long long> Number(std::string_view word, int base = 10) {
  unsigned long long value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value, base);
  if (word.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A line's text for a message: printable, and not too long.
std::string Quoted(std::string_view text) {
  std::string shown;
  for (char c : text.substr(0, 60)) shown.push_back(c >= 0x20 && c < 0x7F ? c : '?');
  return "\"" + shown + (text.size() > 60 ? "...\"" : "\"");
}

void AddHex(std::string& out, const std::uint8_t* bytes, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
    out += hex;
  }
}

// "| 00 05 00 4A ..." with the first bytes, and from `differsAt` on as well when that is
// further in.
std::string ShownBytes(const std::uint8_t* bytes, std::size_t size,
                       std::optional<std::size_t> differsAt) {
  std::string out = " |";
  const std::size_t head = std::min(size, kShownBytes);
  AddHex(out, bytes, 0, head);
  std::size_t shown = head;
  if (differsAt && *differsAt >= head && *differsAt < size) {
    out += " ... at byte " + std::to_string(*differsAt) + ":";
    shown = std::min(size, *differsAt + kShownBytes);
    AddHex(out, bytes, *differsAt, shown);
  }
  if (shown < size) out += " ...";
  return out;
}

std::string RequestFields(const char* kind, const ControlRequest& r) {
  char text[40];
  std::snprintf(text, sizeof text, "%s %02X %02X %04X %04X", kind, r.requestType, r.request,
                r.value, r.index);
  return text;
}

}  // namespace

ReplayTransport::ReplayTransport(const std::filesystem::path& trace) : path_(trace.string()) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(trace, kMaxTraceBytes);
  } catch (const FileError& e) {
    throw std::runtime_error("Cannot replay the USB trace " + path_ + ": " +
                             (e.Reason().empty() ? std::string(e.what()) : e.Reason()));
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  bool header = false;
  std::size_t line = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view content = text.substr(at, end - at);
    at = end + 1;
    ++line;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);  // CR LF
    if (content.find_first_not_of(' ') == std::string_view::npos) continue;
    if (!header) {
      // Anything else handed over by mistake (a menu, a log) is said to be no trace at all.
      const std::vector<std::string_view> words = Words(content);
      if (words.size() < 2 || words[0].empty() || words[0][0] != '+' || words[1] != "TRACE")
        throw std::runtime_error("Cannot replay the USB trace " + path_ +
                                 ": it is not a USB trace (its first line is not "
                                 "\"+SECONDS TRACE ...\")");
      header = true;
      continue;
    }
    exchanges_.push_back(Parse(content, line));
  }
  if (!header)
    throw std::runtime_error("Cannot replay the USB trace " + path_ + ": the file is empty");
}

ReplayTransport::Exchange ReplayTransport::Parse(std::string_view text, std::size_t line) const {
  auto fail = [&](const std::string& why) -> std::runtime_error {
    return std::runtime_error("Cannot replay the USB trace " + path_ + ", line " +
                              std::to_string(line) + ": " + why + ": " + Quoted(text));
  };
  // "+SECONDS ", then the exchange.
  const std::size_t space = text.find(' ');
  const std::string_view stamp = text.substr(0, space);
  if (space == std::string_view::npos || stamp.size() < 2 || stamp[0] != '+' ||
      stamp.find_first_not_of("0123456789.", 1) != std::string_view::npos)
    throw fail("it does not begin with the seconds of the trace (+SECONDS)");
  const std::string_view rest = text.substr(space + 1);
  const std::vector<std::string_view> words = Words(rest);
  if (words.empty()) throw fail("it holds no exchange");
  const std::string_view event = words[0];
  // The reason of a failure: all that follows "failed: ".
  auto failure = [&](Exchange& e) {
    const std::size_t at = rest.find("failed: ");
    if (words.size() < 2 || words[1] != "failed:" || at == std::string_view::npos)
      throw fail("\"failed: REASON\" was expected");
    e.ok = false;
    e.why = std::string(rest.substr(at + 8));
  };
  auto only = [&](std::size_t count) {
    if (words.size() != count) throw fail("it has words a trace does not write");
  };

  Exchange e{};
  e.line = line;
  if (event == "TRACE") {
    throw fail("a second trace begins here: a file holds the trace of one run");
  } else if (event == "START" || event == "MODE-SWITCH") {
    e.kind = event == "START" ? Exchange::Start : Exchange::ModeSwitch;
    if (words.size() >= 2 && words[1] == (event == "START" ? "ok" : "sent"))
      only(2);
    else
      failure(e);
  } else if (event == "PROBE") {
    e.kind = Exchange::Probe;
    only(2);
    if (words[1] == "command")
      e.mode = PhoneMode::Command;
    else if (words[1] == "modem")
      e.mode = PhoneMode::Modem;
    else if (words[1] == "absent")
      e.mode = PhoneMode::Absent;
    else
      throw fail("a probe finds a phone in command or modem mode, or absent");
  } else if (event == "OPEN") {
    e.kind = Exchange::Open;
    if (words.size() >= 2 && words[1] == "interface") {
      const std::optional<unsigned long long> number =
          words.size() >= 3 ? Number(words[2]) : std::nullopt;
      if (!number || *number > 0xFF) throw fail("the interface's number is missing");
      e.opened.number = std::uint16_t(*number);
      e.opened.bulk = words.size() == 4 && words[3] == "bulk";
      only(e.opened.bulk ? 4 : 3);
    } else {
      failure(e);
    }
  } else if (event == "CLOSE") {
    e.kind = Exchange::Close;
    only(1);
  } else if (event == "OUT" || event == "IN" || event == "BULK-OUT" || event == "BULK-IN") {
    const bool control = event == "OUT" || event == "IN";
    const bool out = event == "OUT" || event == "BULK-OUT";
    e.kind = control ? (out ? Exchange::Out : Exchange::In)
                     : (out ? Exchange::BulkOut : Exchange::BulkIn);
    std::size_t at = 1;
    if (control) {
      // bmRequestType bRequest wValue wIndex, in hex.
      const int digits[] = {2, 2, 4, 4};
      unsigned long long fields[4] = {};
      for (int i = 0; i < 4; ++i, ++at) {
        const std::optional<unsigned long long> field =
            at < words.size() && words[at].size() == std::size_t(digits[i]) ? Number(words[at], 16)
                                                                            : std::nullopt;
        if (!field)
          throw fail(
              "the request's fields (bmRequestType bRequest wValue wIndex) are "
              "not all there in hex");
        fields[i] = *field;
      }
      e.request = {std::uint8_t(fields[0]), std::uint8_t(fields[1]), std::uint16_t(fields[2]),
                   std::uint16_t(fields[3])};
    }
    auto count = [&](std::string_view prefix) -> std::size_t {
      const std::optional<unsigned long long> n = at < words.size() && words[at].starts_with(prefix)
                                                      ? Number(words[at].substr(prefix.size()))
                                                      : std::nullopt;
      if (!n || *n > INT_MAX) throw fail("\"" + std::string(prefix) + "N\" was expected");
      ++at;
      return std::size_t(*n);
    };
    e.length = count("len=");
    if (at < words.size() && words[at] == "failed") {
      only(at + 1);
      e.moved = -1;
    } else {
      e.moved = int(count("ok="));
      if (std::size_t(e.moved) > e.length) throw fail("more bytes moved than len= allows");
      if (at >= words.size() || words[at] != "|") throw fail("\"|\" and the bytes were expected");
      for (++at; at < words.size(); ++at) {
        const std::optional<unsigned long long> byte =
            words[at].size() == 2 ? Number(words[at], 16) : std::nullopt;
        if (!byte) throw fail(Quoted(words[at]) + " is not a byte in hex");
        e.bytes.push_back(std::uint8_t(*byte));
      }
      // What was sent is shown whole; what came, as far as it came.
      const std::size_t expected = out ? e.length : std::size_t(e.moved);
      if (e.bytes.size() != expected)
        throw fail(std::to_string(e.bytes.size()) + " bytes are shown where " +
                   std::to_string(expected) + " belong");
    }
  } else {
    throw fail("no exchange of a trace is called " + Quoted(event));
  }
  return e;
}

std::size_t ReplayTransport::Upcoming() const {
  std::size_t at = next_;
  while (at < exchanges_.size() && exchanges_[at].kind == Exchange::In &&
         IsPoll(exchanges_[at].request) && exchanges_[at].moved >= 0 && exchanges_[at].moved <= 2)
    ++at;
  return at;
}

std::optional<std::size_t> ReplayTransport::NextLine() const {
  const std::size_t at = Upcoming();
  if (at >= exchanges_.size()) return std::nullopt;
  return exchanges_[at].line;
}

const ReplayTransport::Exchange* ReplayTransport::Take(const Request& request) {
  if (ended_) return nullptr;
  next_ = Upcoming();
  const Exchange* recorded = next_ < exchanges_.size() ? &exchanges_[next_] : nullptr;
  bool same = recorded && recorded->kind == request.kind;
  if (same && (request.kind == Exchange::Out || request.kind == Exchange::In)) {
    const ControlRequest &a = request.request, &b = recorded->request;
    same = a.requestType == b.requestType && a.request == b.request && a.value == b.value &&
           a.index == b.index;
  }
  if (same && (request.kind == Exchange::Out || request.kind == Exchange::In ||
               request.kind == Exchange::BulkOut || request.kind == Exchange::BulkIn))
    same = request.length == recorded->length;
  // The bytes sent, past the packet id; a send that failed shows none to compare.
  if (same && request.data && recorded->moved >= 0 && request.length > 2)
    same = std::equal(request.data + 2, request.data + request.length, recorded->bytes.begin() + 2);
  if (!same) {
    End(request, recorded);
    return nullptr;
  }
  ++next_;
  return recorded;
}

void ReplayTransport::End(const Request& request, const Exchange* recorded) {
  ended_ = true;
  // Where the bytes sent first differ from the recorded ones, to show them there.
  std::optional<std::size_t> differsAt;
  if (request.data && recorded && recorded->kind == request.kind && recorded->moved >= 0) {
    const std::size_t common = std::min(request.length, recorded->bytes.size());
    differsAt = common;
    for (std::size_t i = 2; i < common; ++i)
      if (request.data[i] != recorded->bytes[i]) {
        differsAt = i;
        break;
      }
  }

  std::string sent;
  switch (request.kind) {
    case Exchange::Start:
      sent = "started USB (START)";
      break;
    case Exchange::Open:
      sent = "opened the phone's command interface (OPEN)";
      break;
    case Exchange::Close:
      sent = "let go of the phone's command interface (CLOSE)";
      break;
    case Exchange::ModeSwitch:
      sent = "sent the switch to command mode (MODE-SWITCH)";
      break;
    case Exchange::Out:
    case Exchange::In:
      sent = "sent " +
             RequestFields(request.kind == Exchange::Out ? "OUT" : "IN", request.request) +
             " len=" + std::to_string(request.length);
      break;
    case Exchange::BulkOut:
    case Exchange::BulkIn:
      sent = std::string("sent ") + (request.kind == Exchange::BulkOut ? "BULK-OUT" : "BULK-IN") +
             " len=" + std::to_string(request.length);
      break;
    default:
      break;
  }
  if (request.data) sent += ShownBytes(request.data, request.length, differsAt);

  problem_ = "The replay of " + path_ + " ends: the program " + sent;
  if (!recorded) {
    problem_ += " after the recording ended";
    return;
  }
  std::string has;
  switch (recorded->kind) {
    case Exchange::Start:
      has = recorded->ok ? "START ok" : "START failed: " + recorded->why;
      break;
    case Exchange::Probe:
      has = std::string("PROBE ") + PhoneModeName(recorded->mode);
      break;
    case Exchange::Open:
      has = recorded->ok ? "OPEN interface " + std::to_string(recorded->opened.number) +
                               (recorded->opened.bulk ? " bulk" : "")
                         : "OPEN failed: " + recorded->why;
      break;
    case Exchange::Close:
      has = "CLOSE";
      break;
    case Exchange::ModeSwitch:
      has = recorded->ok ? "MODE-SWITCH sent" : "MODE-SWITCH failed: " + recorded->why;
      break;
    case Exchange::Out:
    case Exchange::In:
      has = RequestFields(recorded->kind == Exchange::Out ? "OUT" : "IN", recorded->request) +
            " len=" + std::to_string(recorded->length);
      break;
    case Exchange::BulkOut:
    case Exchange::BulkIn:
      has = std::string(recorded->kind == Exchange::BulkOut ? "BULK-OUT" : "BULK-IN") +
            " len=" + std::to_string(recorded->length);
      break;
  }
  if (recorded->kind == Exchange::Out || recorded->kind == Exchange::BulkOut)
    has += recorded->moved < 0
               ? " failed"
               : ShownBytes(recorded->bytes.data(), recorded->bytes.size(), differsAt);
  problem_ += ", where line " + std::to_string(recorded->line) + " of the recording has " + has;
}

void ReplayTransport::Sent(const Exchange& recorded, const std::uint8_t* data, std::size_t size) {
  if (size >= 2 && recorded.bytes.size() >= 2) {
    programId_ = GetU16({data, size}, 0);
    recordedId_ = GetU16(recorded.bytes, 0);
  }
}

int ReplayTransport::Reply(const Exchange& recorded, std::uint8_t* data, std::size_t size,
                           std::optional<std::size_t> idAt) const {
  if (recorded.moved < 0) return -1;
  const std::size_t n = std::min(recorded.bytes.size(), size);
  std::copy_n(recorded.bytes.begin(), n, data);
  if (idAt && *idAt + 2 <= n) {
    // The reply's id moves as far as the program's counter stands from the recorded one, so
    // a late reply to an earlier command stays one; bits 12-15 stay as the phone sent them.
    const std::uint16_t id = GetU16({data, n}, *idAt);
    const std::uint16_t moved =
        std::uint16_t((id & 0xF000) | ((id + programId_ - recordedId_) & 0x0FFF));
    data[*idAt] = std::uint8_t(moved >> 8);
    data[*idAt + 1] = std::uint8_t(moved);
  }
  return int(n);
}

bool ReplayTransport::Start(std::string& why) {
  const Exchange* recorded = Take({Exchange::Start, {}, 0, nullptr});
  if (!recorded) {
    why = problem_;
    return false;
  }
  if (!recorded->ok) why = recorded->why;
  return recorded->ok;
}

PhoneMode ReplayTransport::Probe() {
  if (ended_) return PhoneMode::Absent;
  // Only changes were written: a probe with no line of its own saw what the last one did.
  next_ = Upcoming();
  if (next_ < exchanges_.size() && exchanges_[next_].kind == Exchange::Probe)
    mode_ = exchanges_[next_++].mode;
  return mode_;
}

std::optional<CommandInterface> ReplayTransport::Open(std::string& why) {
  const Exchange* recorded = Take({Exchange::Open, {}, 0, nullptr});
  if (!recorded) {
    why = problem_;
    return std::nullopt;
  }
  if (!recorded->ok) {
    why = recorded->why;
    return std::nullopt;
  }
  return recorded->opened;
}

void ReplayTransport::Close() {
  // Letting go of the phone once the recording is over compares with nothing.
  if (ended_ || Upcoming() >= exchanges_.size()) return;
  Take({Exchange::Close, {}, 0, nullptr});
}

bool ReplayTransport::SendModeSwitch(std::string& why) {
  const Exchange* recorded = Take({Exchange::ModeSwitch, {}, 0, nullptr});
  if (!recorded) {
    why = problem_;
    return false;
  }
  if (!recorded->ok) why = recorded->why;
  return recorded->ok;
}

int ReplayTransport::ControlOut(const ControlRequest& request, const std::uint8_t* data,
                                std::size_t size) {
  const Exchange* recorded = Take({Exchange::Out, request, size, data});
  if (!recorded) return -1;
  Sent(*recorded, data, size);
  return recorded->moved;
}

int ReplayTransport::ControlIn(const ControlRequest& request, std::uint8_t* data,
                               std::size_t size) {
  if (ended_) return -1;
  if (IsPoll(request)) {
    // Where the recording polls no more, its program had given up waiting: nothing came.
    const std::size_t at = Upcoming();
    if (at < exchanges_.size() &&
        !(exchanges_[at].kind == Exchange::In && IsPoll(exchanges_[at].request))) {
      next_ = at;
      const std::size_t n = std::min<std::size_t>(size, 2);
      std::fill_n(data, n, 0);
      return int(n);
    }
  }
  const Exchange* recorded = Take({Exchange::In, request, size, nullptr});
  if (!recorded) return -1;
  // A reply read: its first packet's id follows a count and a size for each packet.
  std::optional<std::size_t> idAt;
  if (request.request == 0x01 && recorded->bytes.size() >= 2)
    idAt = 2 * std::size_t(GetU16(recorded->bytes, 0)) + 4;
  return Reply(*recorded, data, size, idAt);
}

int ReplayTransport::BulkOut(const std::uint8_t* data, std::size_t size) {
  const Exchange* recorded = Take({Exchange::BulkOut, {}, size, data});
  if (!recorded) return -1;
  Sent(*recorded, data, size);
  return recorded->moved;
}

int ReplayTransport::BulkIn(std::uint8_t* data, std::size_t size) {
  const Exchange* recorded = Take({Exchange::BulkIn, {}, size, nullptr});
  if (!recorded) return -1;
  // The control reply of one packet without its count: the id at byte 4.
  return Reply(*recorded, data, size, 4);
}

}  // namespace trellune::phone::usb
