#include "mma/menu_source.h"

#include <algorithm>
#include <cctype>

#include "io/file_io.h"
#include "mma/menu_json.h"

namespace trellune {

MenuRead ReadAnyMenu(std::span<const std::uint8_t> bytes, const std::string& name,
                     MenuDocument& doc) {
  // A UTF-8 byte-order mark, which some editors put before a text, may lead the JSON form.
  const std::size_t bom =
      bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  const auto first = std::find_if(bytes.begin() + std::ptrdiff_t(bom), bytes.end(),
                                  [](std::uint8_t b) { return !std::isspace(b); });
  if (first != bytes.end() && *first == '{') {
    MenuFromJson(ParseMenuJson({reinterpret_cast<const char*>(bytes.data()), bytes.size()}), doc);
    return {};
  }
  return ReadMenuBytesWithProfileCheck(bytes, name, doc);
}

MenuRead ReadAnyMenuFile(const std::filesystem::path& path, MenuDocument& doc) {
  // A JSON form may be larger than any menu file.
  const std::vector<std::uint8_t> bytes =
      ReadFilePrefix(path, std::max(kMenuReadLimit, kMaxMenuJsonBytes + 1));
  return ReadAnyMenu(bytes, path.string(), doc);
}

}  // namespace trellune
