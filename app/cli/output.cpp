#include "output.h"

#include <unistd.h>

#include <iostream>
#include <streambuf>

namespace trellune::cli {

std::string PrintableText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

void PrintWarning(std::ostream& out, const std::string& text) {
  out << "warning: " << PrintableText(text) << '\n';
}

void PrintWarning(std::ostream& out, const UserMessage& message) {
  PrintWarning(out, message.text);
}

int Fail(const std::string& text) {
  std::cerr << PrintableText(text) << '\n';
  return kFailure;
}

int UsageError(const std::string& text) {
  std::cerr << text << '\n';
  return kUsage;
}

namespace {

// Passes characters on to `target`, with the program's name at the start of each line.
class PrefixingBuffer : public std::streambuf {
 public:
  explicit PrefixingBuffer(std::streambuf* target) : target_(target) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (lineStart_ && target_->sputn(kPrefix, sizeof kPrefix - 1) != sizeof kPrefix - 1)
      return traits_type::eof();
    lineStart_ = c == '\n';
    return target_->sputc(char(c));
  }
  int sync() override { return target_->pubsync(); }

 private:
  static constexpr char kPrefix[] = "trellune-cli: ";
  std::streambuf* target_;
  bool lineStart_ = true;
};

bool quiet = false;

}  // namespace

void PrefixMessages() {
  // The standard streams outlive every static of ours: the library flushes std::cerr once
  // more after our statics are destroyed, so the original buffer goes back first.
  struct Prefixing {
    std::streambuf* original = std::cerr.rdbuf();
    PrefixingBuffer buffer{original};
    Prefixing() { std::cerr.rdbuf(&buffer); }
    ~Prefixing() { std::cerr.rdbuf(original); }
  };
  static Prefixing prefixing;
}

void SetQuiet(bool on) {
  quiet = on;
}

bool Quiet() {
  return quiet;
}

void PrintProgress(const std::string& text) {
  if (!quiet && isatty(STDERR_FILENO)) std::cerr << text << '\n';
}

void PrintInfo(const std::string& text) {
  if (!quiet) std::cerr << PrintableText(text) << '\n';
}

}  // namespace trellune::cli
