// The item summary: what a node's attached data is, in a few lines ("Name in menu modified",
// "URL attached"), as the window shows beside the tree and the command line can print.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "mma/menu_document.h"

namespace trellune {

// "Item summary:", an empty line, then one line per entry of the item's data (the MIDlet,
// icon and phone-number lines once for their group), each followed by what it holds (the
// titles with their languages, the URL, the icon paths or DRM numbers, ...), or "[Not
// modified]" for an item without data; last the item's attributes. Empty for "Softkeys" and
// "Menu Root", which have no summary.
std::vector<std::string> ItemSummary(const MenuDocument& doc, const MenuNode& node);

// The item's own values, one field each, as a comparison of two menus names them: "type",
// "flags", "attributes", each title ("menu title 07 German", "softkey title ...", "text ..."),
// each icon ("list icon", "static icon", "animated icon"), the function's values ("URL",
// "MIDlet-1", "MIDlet name", "MIDlet vendor", "event", "shortcut", "code 0x12".."code 0x14")
// and other frames ("frame 30"). Texts are quoted. In that order; a field the item does not
// have is left out.
using ItemField = std::pair<std::string, std::string>;
std::vector<ItemField> ItemFields(const MenuDocument& doc, const MenuNode& node);

}  // namespace trellune
