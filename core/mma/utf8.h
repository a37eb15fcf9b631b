// Text of the menu for display and for JSON, as UTF-8: titles are UTF-16, the 8-bit texts of
// the file (kind names, URLs, MIDlet texts) one character a byte (Latin-1).
#pragma once

#include <string>
#include <string_view>

namespace trellune {

void AppendUtf8(std::string& out, char32_t c);
std::string Latin1ToUtf8(std::string_view text);
// A lone surrogate becomes U+FFFD: this is for showing, not for keeping.
std::string Utf16ToUtf8Lossy(std::u16string_view text);

}  // namespace trellune
