// The full-size menu the window benchmarks edit: 15 folders of 15 items and 5 items more
// (245 main items, 255 records, about 69 KB), each with titles in three languages, an icon
// (/a/mobile/picture/icon.gif) and a URL.
#pragma once

#include "mma/menu_editor.h"

namespace trellune::bench {

// Item properties as the dialog gives them: three titles ("Menu item A".."Z" in English),
// the icon and a URL.
ItemProperties FullMenuProperties(const MenuNode* node, int i);

// Builds the menu in `editor`, leaving no recorded change behind.
void MakeFullMenu(MenuEditor& editor);

}  // namespace trellune::bench
