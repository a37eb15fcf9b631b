#include "mma/item_summary.h"

namespace trellune {

std::vector<std::string> ItemSummary(const MenuDocument& doc, const MenuNode& node) {
  if (&node == doc.Tree.SoftkeyContainer() || &node == doc.Tree.MenuRoot()) return {};
  std::vector<std::string> lines{"Item summary:", ""};
  if (!node.Item.HasData) {
    lines.emplace_back("[Not modified]");
    return lines;
  }
  const auto& block = doc.ItemData[node.Item.Id];
  if (!block) return lines;
  // The MIDlet, icon and phone-number lines stand once for their group of entries.
  bool midlet = false, fileIcon = false, drmIcon = false, number = false;
  auto once = [&lines](bool& seen, const char* line) {
    if (!seen) lines.emplace_back(line);
    seen = true;
  };
  for (const ItemDataEntry& e : block->Entries) {
    switch (e.TypeCode) {
      case kMenuTitles:
        lines.emplace_back("Name in menu modified");
        break;
      case kSoftkeyTitles:
        lines.emplace_back("Softkey name modified");
        break;
      case kUrlLink:
        lines.emplace_back("URL attached");
        break;
      case kMidletAttribute:
      case kMidletName:
      case kMidletVendor:
        once(midlet, "MIDlet attached");
        break;
      case kIconFile:
        once(fileIcon, "Icon(s) modified [source: file]");
        break;
      case kIconDrmList:
      case kIconDrmStatic:
      case kIconDrmAnimated:
        once(drmIcon, "Icon(s) modified [source: DRM]");
        break;
      case kCallSendCode1:
      case kCallSendCode2:
      case kCallSendCode3:
        once(number, "Phone number attached");
        break;
      case kShowText:
        lines.emplace_back("Text screen attached");
        break;
      case kSendEvent:
        lines.emplace_back("Action emulated");
        break;
      case kShortcutData:
        lines.emplace_back("Shortcut data");
        break;
      default:
        lines.emplace_back("Unsupported Data");
        break;
    }
  }
  return lines;
}

}  // namespace trellune
