#include "mma/menu_formats.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "mma/menu_json.h"

namespace trellune {
namespace {

class MmaUcpFile final : public MenuFormat {
 public:
  std::string_view Id() const override { return kMmaUcpFormatId; }
  std::string Name() const override { return "mma_ucp file"; }
  // The header holds only counts and flags, and the record length shows only in record 0.
  Recognition Recognise(std::span<const std::uint8_t>) const override {
    return Recognition::Fallback;
  }
  std::size_t ReadLimit() const override { return kMenuReadLimit; }
  // As Open reads: with the document's kind list, else the built-in one.
  MenuRead Read(std::span<const std::uint8_t> bytes, const std::string& name,
                MenuDocument& doc) const override {
    return ReadMenuBytesWithProfileCheck(bytes, name, doc);
  }
  WriteOutcome Write(const MenuDocument& doc) const override { return SerializeMenu(doc); }
};

class JsonForm final : public MenuFormat {
 public:
  std::string_view Id() const override { return kJsonFormatId; }
  std::string Name() const override { return "JSON form of a menu"; }
  Recognition Recognise(std::span<const std::uint8_t> bytes) const override {
    // A UTF-8 byte-order mark, which some editors put before a text, may lead it.
    const std::size_t bom =
        bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    const auto first = std::find_if(bytes.begin() + std::ptrdiff_t(bom), bytes.end(),
                                    [](std::uint8_t b) { return !std::isspace(b); });
    return first != bytes.end() && *first == '{' ? Recognition::Yes : Recognition::No;
  }
  // One byte more than a JSON form may have lets the parser refuse a larger one.
  std::size_t ReadLimit() const override { return kMaxMenuJsonBytes + 1; }
  MenuRead Read(std::span<const std::uint8_t> bytes, const std::string&,
                MenuDocument& doc) const override {
    MenuFromJson(ParseMenuJson({reinterpret_cast<const char*>(bytes.data()), bytes.size()}), doc);
    return {};
  }
  // Indented by two, ending with a newline, as it is printed.
  WriteOutcome Write(const MenuDocument& doc) const override {
    const std::string text = MenuToJson(doc).dump(2) + '\n';
    return {{text.begin(), text.end()}, std::nullopt};
  }
};

const std::vector<std::unique_ptr<const MenuFormat>>& Registry() {
  static const std::vector<std::unique_ptr<const MenuFormat>> formats = [] {
    std::vector<std::unique_ptr<const MenuFormat>> list;
    list.push_back(std::make_unique<MmaUcpFile>());
    list.push_back(std::make_unique<JsonForm>());
    return list;
  }();
  return formats;
}

}  // namespace

const std::vector<const MenuFormat*>& MenuFormats() {
  static const std::vector<const MenuFormat*> formats = [] {
    std::vector<const MenuFormat*> list;
    for (const auto& format : Registry()) list.push_back(format.get());
    return list;
  }();
  return formats;
}

const MenuFormat* FindMenuFormat(std::string_view id) {
  for (const MenuFormat* format : MenuFormats())
    if (format->Id() == id) return format;
  return nullptr;
}

const MenuFormat& RecognisedFormat(std::span<const std::uint8_t> bytes) {
  const MenuFormat* fallback = nullptr;
  for (const MenuFormat* format : MenuFormats()) {
    const Recognition r = format->Recognise(bytes);
    if (r == Recognition::Yes) return *format;
    if (r == Recognition::Fallback && !fallback) fallback = format;
  }
  return fallback ? *fallback : MmaUcpFormat();
}

std::size_t AnyMenuReadLimit() {
  std::size_t limit = 0;
  for (const MenuFormat* format : MenuFormats()) limit = std::max(limit, format->ReadLimit());
  return limit;
}

const MenuFormat& MmaUcpFormat() {
  return *FindMenuFormat(kMmaUcpFormatId);
}

const MenuFormat& JsonMenuFormat() {
  return *FindMenuFormat(kJsonFormatId);
}

std::string MenuFileDialogFilter() {
  return "All Files (*)";
}

}  // namespace trellune
