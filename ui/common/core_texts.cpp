// The fixed texts the core and the phone layer hand to the window (messages, captions,
// summary headings). The window shows them through Tr (DisplayText, the progress window's
// title, the item summary), which finds their translations by the English text; they are
// listed here so that lupdate takes them into translations/. Texts built around a file name
// or a number show in English.
#include "common/qt_text.h"

namespace trellune::ui {

[[maybe_unused]] const char* const kCoreTexts[] = {
    // Profiles and reading menus.
    TR_NOOP("Profile not found. Default profile will be applied"),
    TR_NOOP("Missing profile"),
    TR_NOOP("Profile error"),
    TR_NOOP("Invalid profile formatting"),
    TR_NOOP("Invalid mma record length (36 byte assumed)"),
    TR_NOOP("Invalid user icon marker (0C assumed)"),
    TR_NOOP("C698p fix can be either 1 (ON) or 0 (OFF - assumed)"),
    TR_NOOP("Selected profile doesn't match mma_ucp\r\n    Default profile will be applied"),
    TR_NOOP("mma_ucp doesn't match current profile"),
    TR_NOOP("Warning"),
    // Editing.
    TR_NOOP("An item cannot be moved into itself or its subitems"),
    TR_NOOP("An item with subitems keeps the type of a folder (1)"),
    TR_NOOP("An item without subitems cannot have the type of a folder (1)"),
    TR_NOOP("Items can only be added beside the items of the main menu"),
    TR_NOOP("Items can only be dropped on items of the main menu"),
    TR_NOOP("No item is selected"),
    TR_NOOP("No kind of the list of available items is selected"),
    TR_NOOP("Only items of the main menu can be dragged"),
    TR_NOOP("Only items of the main menu can be moved"),
    TR_NOOP("The c698p fix can be chosen in 22-byte mode only"),
    TR_NOOP("The custom icon attribute can be chosen in 22-byte mode only"),
    TR_NOOP("The item is already the first"),
    TR_NOOP("The item is already the last"),
    TR_NOOP("The menu is full: a menu file holds at most 255 records (245 main items)"),
    TR_NOOP("The menu's attached data would exceed the 65,535 bytes a menu file holds"),
    TR_NOOP("This item cannot take subitems"),
    // The tree's two fixed nodes, and the phone's status panel.
    TR_NOOP("Softkeys"),
    TR_NOOP("Menu Root"),
    TR_NOOP("Phone: None "),
    TR_NOOP("Phone: modem mode "),
    TR_NOOP("Phone: "),
    // An item's function, before its value in the tree.
    TR_NOOP("URL"),
    TR_NOOP("MIDlet"),
    TR_NOOP("Send event"),
    TR_NOOP("Shortcut"),
    TR_NOOP("Call"),
    TR_NOOP("Send"),
    TR_NOOP("Text"),
    // The phone.
    TR_NOOP("Error initializing P2KAPI library"),
    TR_NOOP("Error getting phone model"),
    TR_NOOP("Error getting volume info"),
    TR_NOOP("Error getting file count"),
    TR_NOOP("Error getting file list"),
    TR_NOOP("Error opening mma_ucp"),
    TR_NOOP("Error reading mma_ucp"),
    TR_NOOP("Error reading J2MEST"),
    TR_NOOP("Error creating file"),
    TR_NOOP("Error writing file"),
    TR_NOOP("Error restarting the phone"),
    TR_NOOP("The menu file is larger than the 65,535 bytes a transfer carries; it was not sent"),
    TR_NOOP("Retrieving file list from /a/"),
    TR_NOOP("Reading mma_ucp"),
    TR_NOOP("Reading J2MEST"),
    TR_NOOP("Reading mma_dcp"),
    TR_NOOP("Error opening mma_dcp"),
    TR_NOOP("Error reading mma_dcp"),
    // The item summary's headings.
    TR_NOOP("Item summary:"),
    TR_NOOP("Name in menu modified"),
    TR_NOOP("Softkey name modified"),
    TR_NOOP("URL attached"),
    TR_NOOP("MIDlet attached"),
    TR_NOOP("Icon(s) modified [source: file]"),
    TR_NOOP("Icon(s) modified [source: DRM]"),
    TR_NOOP("Phone number attached"),
    TR_NOOP("Text screen attached"),
    TR_NOOP("Action emulated"),
    TR_NOOP("Shortcut data"),
    TR_NOOP("Unsupported Data"),
    // The check before a write: its sentences, their names and numbers at %1, %2...
    TR_NOOP("the kind %1 is not in the profile %2; the menu cannot be written until it is "
            "replaced or deleted"),
    TR_NOOP("a custom item without a title: the phone shows no name for it"),
    TR_NOOP("the title \"%1\" is longer than the %2 shows (about %3 of %4 pixels)"),
    TR_NOOP("the picture %1 is not on the phone"),
    TR_NOOP("the same item (%1) as %2"),
    // Back to the stock menu.
    TR_NOOP("\"Softkeys\" and \"Menu Root\" go back to stock with the whole menu"),
    TR_NOOP("The stock menu does not have this item"),
    TR_NOOP("The menu has this item of the stock menu"),
    TR_NOOP("The stock folder of this item is not in the menu"),
    TR_NOOP("The stock folder of this item is one of its subitems now: revert that folder first"),
};

}  // namespace trellune::ui
