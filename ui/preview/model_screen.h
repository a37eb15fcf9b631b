// The screen of a phone model, drawn as that model shows the menu: at the model's pixel size,
// the main menu in the model's style (an icon grid with the highlighted item's title in the
// header, an icon grid with a label under each icon, or a list), submenus as lists, the
// menu's own softkey labels below, and the idle screen (the seven softkeys and their titles)
// as a screen of its own. Titles are what the phone shows, cut where the model's title width
// ends; pictures take the model's icon slot, marked when they are larger than it. The window's
// preview and `trellune --preview-png` both draw through here, so they give the same picture.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <string>

#include "mma/item_view.h"
#include "mma/menu_document.h"
#include "profiles/phone_models.h"

namespace trellune::ui {

struct ModelScreenInput {
  const MenuDocument* doc = nullptr;
  PhoneScreen screen;                     // the folder shown, its entries, the softkeys
  const MenuNode* highlighted = nullptr;  // null: the first entry
  int page = -1;                          // the page shown; -1: the highlighted entry's
  bool idle = false;                      // the idle screen instead of a menu
  std::uint8_t language = 1;              // a LanguageId
  // A picture of the phone by its path; a null image when there is none.
  std::function<QImage(const QString& path)> picture;
};

// The model drawn while none is chosen and no phone says which it is: the E398 (a 176x220
// screen, as most modded phones have) as `models` has it.
PhoneModel UsualPhoneModel(const PhoneModels& models = {BuiltinPhoneModels(), {}});

// The title the phone shows for an item: its own in `language` (or another it has), else
// the kind's name; a custom item without a title shows none. No editor marks.
QString PhoneTitle(const MenuDocument& doc, const MenuNode& node, std::uint8_t language);

// The entries one page of the screen holds for `model` (a grid's cells, a list's rows).
int EntriesPerPage(const PhoneModel& model, bool mainMenu);

// Where the entry at `index` of a page is drawn, in the screen's pixels.
QRect ModelEntryRect(const PhoneModel& model, bool mainMenu, int index);

// Where the picture of the entry at `index` of a page goes: the model's icon slot.
QRect ModelIconRect(const PhoneModel& model, bool mainMenu, int index);
// The font titles are drawn in on the model's screen.
QFont TitleFont(const PhoneModel& model);
// What the screen shows of a title: the beginning that fits the model's title width.
QString CutTitle(const PhoneModel& model, const QString& title);

// The screen at the model's pixel size.
QImage DrawModelScreen(const PhoneModel& model, const ModelScreenInput& input);

}  // namespace trellune::ui
