// The program's 8-bit texts as Qt strings: kind names, node texts, phone paths and the
// 8-bit fields of the item data hold one character a byte (Latin-1).
#pragma once

#include <QString>
#include <string_view>

namespace trellune::ui {

inline QString Latin1(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

}  // namespace trellune::ui
