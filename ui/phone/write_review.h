// The question before a menu is written to the phone: what the write changes in the phone's
// menu ("2 items added"), with what the check against the phone's dialect could not learn
// first; Write, Show details (the two menus side by side) or Cancel.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "mma/kinds.h"

class QWidget;

namespace trellune::ui {

class UserPrompts;

// True when the user chose to write. `now` is the phone's menu, `next` the bytes to write,
// both read with `kinds`; `phone` names the phone; `notice` may be empty.
bool ReviewWrite(UserPrompts& prompts, QWidget* window, const KindList& kinds, const QString& phone,
                 const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& next,
                 const QString& caption, const QString& notice);

}  // namespace trellune::ui
