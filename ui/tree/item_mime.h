// What items carry between menus, on the clipboard and in drags. An item travels with its
// whole subtree and all its data as the JSON form of the subtree
// ("application/x-trellune-menu-item"), with a plain-text outline beside it for other
// programs. A kind dragged from the list of kinds carries its name
// ("application/x-trellune-menu-kind"); a drag also says which window it started in
// ("application/x-trellune-drag-source", the window's token), so a window tells its own items
// (moved) from another's (copied in).
#pragma once

#include <QByteArray>
#include <QString>

#include "mma/menu_change.h"
#include "mma/menu_document.h"

class QMimeData;

namespace trellune::ui {

inline constexpr const char* kItemMime = "application/x-trellune-menu-item";
inline constexpr const char* kKindMime = "application/x-trellune-menu-kind";
inline constexpr const char* kDragSourceMime = "application/x-trellune-drag-source";

// The payload of a node and its subtree: the JSON form and the outline.
QMimeData* ItemMimeData(const MenuDocument& doc, const MenuNode& node);
// Whether the data holds an item.
bool HoldsItem(const QMimeData* data);
// The subtree a payload holds, made ready for `doc` (SubtreeFromJson); MenuJsonError when it
// holds none.
Subtree SubtreeOfMimeData(const QMimeData& data, const MenuDocument& doc);
// A line per node, indented two spaces a level: its text, title and function, tab-separated.
QString ItemOutline(const MenuDocument& doc, const MenuNode& node);
// The data a drag of a kind carries, from the window with `token`.
QMimeData* KindDragData(const QString& kindName, const QByteArray& token);

}  // namespace trellune::ui
