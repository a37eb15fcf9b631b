// The words of the comparison and of the item summary in the window's language. The core
// writes them in English for the command line ("URL", "menu title 07 German", "Attributes:
// Lockable (0x41)", "(none)"); the window shows the fixed words translated and the values
// (texts, numbers, paths, language names) as they are.
#pragma once

#include <QString>
#include <string>

#include "mma/menu_diff.h"

namespace trellune::ui {

// A field of an item or of the save options as the comparison names it ("URL", "code 0x12",
// "menu title 07 German", "record length").
QString FieldNameText(const std::string& field);
// A field's value as the comparison gives it ("(none)", "on", "file \"a.gif\"", "Lockable,
// Protected (0x05)", "12 bytes 0a0b...").
QString FieldValueText(const std::string& value);
// "name: before -> after", in those words.
QString FieldChangeText(const FieldChange& change);
// One line of the item summary ("  URL: http://...", "Attributes: none (0x00)", "URL attached").
QString SummaryLineText(const std::string& line);

}  // namespace trellune::ui
