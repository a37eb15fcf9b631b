// The small built-in icons of the tree: one per kind of function (a folder, a URL, a MIDlet,
// a shortcut, a call, a message, an event, a text), for items without a picture of their own.
#pragma once

#include <QIcon>

#include "mma/item_view.h"

namespace trellune::ui {

QIcon FunctionIcon(ItemFunctionKind kind);

}  // namespace trellune::ui
