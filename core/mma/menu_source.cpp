#include "mma/menu_source.h"

#include <algorithm>
#include <cctype>

#include "io/file_io.h"
#include "mma/menu_json.h"

namespace trellune {

MenuRead ReadAnyMenu(std::span<const std::uint8_t> bytes, const std::string& name,
                     MenuDocument& doc) {
  const auto first =
      std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return !std::isspace(b); });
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
