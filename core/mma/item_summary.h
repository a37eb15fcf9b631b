// The item summary: what a node's attached data is, in a few lines ("Name in menu modified",
// "URL attached"), as the window shows beside the tree and the command line can print.
#pragma once

#include <string>
#include <vector>

#include "mma/menu_document.h"

namespace trellune {

// "Item summary:", an empty line, then one line per entry of the item's data (the MIDlet,
// icon and phone-number lines once for their group), each followed by what it holds (the
// titles with their languages, the URL, the icon paths or DRM numbers, ...), or "[Not
// modified]" for an item without data; last the item's attributes. Empty for "Softkeys" and
// "Menu Root", which have no summary.
std::vector<std::string> ItemSummary(const MenuDocument& doc, const MenuNode& node);

}  // namespace trellune
