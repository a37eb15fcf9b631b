#include "mma/menu_source.h"

#include "io/file_io.h"
#include "mma/menu_formats.h"

namespace trellune {

MenuRead ReadAnyMenu(std::span<const std::uint8_t> bytes, const std::string& name,
                     MenuDocument& doc) {
  return RecognisedFormat(bytes).Read(bytes, name, doc);
}

MenuRead ReadAnyMenuFile(const std::filesystem::path& path, MenuDocument& doc) {
  // The format is known only from the bytes: as many as the largest format may need.
  const std::vector<std::uint8_t> bytes = ReadFilePrefix(path, AnyMenuReadLimit());
  return ReadAnyMenu(bytes, path.string(), doc);
}

}  // namespace trellune
