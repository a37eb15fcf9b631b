/*
 * Builds the benchmark menu from a new one: 15 "Games" folders, each holding 15 "Camera" items,
 * then 5 more "Camera" items at the root. Each item is added and then given properties from
 * FullMenuProperties, with a running index that picks its title letter.
 */
#include "full_menu.h"

namespace trellune::bench {

ItemProperties FullMenuProperties(const MenuNode* node, int i) {
  ItemProperties props;
  props.data.emplace();
  // The English title's letter cycles with i: i = 27 gives 27 % 26 = 1, so "Menu item B". Entries
  // 7 and 6 carry the German and French strings.
  props.data->Entries.push_back(
      MakeTitlesEntry(kMenuTitles, {{1, u"Menu item " + std::u16string(1, char16_t(u'A' + i % 26))},
                                    {7, u"Menüpunkt"},
                                    {6, u"Élément de menu"}}));
  props.data->Entries.push_back(MakeIconFileEntry(3, u"/a/mobile/picture/icon.gif"));
  props.data->Entries.push_back(MakeTextEntry(kUrlLink, "http://" + std::string(90, 'x')));
  // Type and attributes are copied from the node, so applying these properties leaves them
  // unchanged.
  props.ItemType = node->Item.ItemType;
  props.Attributes = node->Item.Attributes;
  return props;
}

void MakeFullMenu(MenuEditor& editor) {
  editor.NewMenu();
  const MenuNode* root = editor.Tree().MenuRoot();
  const int games = editor.Document().Kinds.FindKindIndex("Games");
  const int camera = editor.Document().Kinds.FindKindIndex("Camera");
  // n counts every item made, folders included, so consecutive items get consecutive letters.
  int n = 0;
  for (int f = 0; f < 15; ++f) {
    const MenuNode* folder = editor.Add(root, AddPlacement::SubitemLast, games).node;
    editor.ApplyItemProperties(folder, FullMenuProperties(folder, n++));
    for (int i = 0; i < 15; ++i) {
      const MenuNode* item = editor.Add(folder, AddPlacement::SubitemLast, camera).node;
      editor.ApplyItemProperties(item, FullMenuProperties(item, n++));
    }
  }
  for (int i = 0; i < 5; ++i) {
    const MenuNode* item = editor.Add(root, AddPlacement::SubitemLast, camera).node;
    editor.ApplyItemProperties(item, FullMenuProperties(item, n++));
  }
  editor.TakeChange();
}

}  // namespace trellune::bench
