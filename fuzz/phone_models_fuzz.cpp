// Arbitrary text as phone-models.ini: whatever it holds, the table starts with a row for every
// built-in model, every row's sizes are within the file's ranges, the warnings are capped, and
// the table written out reads back as the same rows without a warning.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "profiles/phone_models.h"

using namespace trellune;

namespace {

bool In(int n, int low, int high) {
  return n >= low && n <= high;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const PhoneModels table =
      ReadPhoneModels(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<PhoneModel>& builtin = BuiltinPhoneModels();
  if (table.models.size() < builtin.size() || table.warnings.size() > 21) std::abort();
  for (std::size_t i = 0; i < builtin.size(); ++i)
    if (FindPhoneModel(table, builtin[i].name) != &table.models[i]) std::abort();
  for (const PhoneModel& m : table.models) {
    if (m.name.empty() || !In(m.screenWidth, 64, 1024) || !In(m.screenHeight, 64, 1024) ||
        !In(m.iconSize, 8, 128) || !In(m.titleFontPixels, 6, 64) ||
        !In(m.titleWidth, 8, m.screenWidth))
      std::abort();
  }
  if (ReadPhoneModels(FormatPhoneModels(table)) != PhoneModels{table.models, {}}) std::abort();
  return 0;
}
