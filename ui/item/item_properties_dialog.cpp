/*
 * Edits one menu item: its titles, three attribute bits, three icons and the one function it runs.
 * All of these live in the decoded form held by the item codec, codec_. The caller loads an item
 * with LoadItem. The title lists are given the addresses of their vectors in that form, and the
 * attribute and icon controls write into it as they change. The nine 8-bit function fields are
 * copied into the form only when OK or Apply runs SyncFunctionFields; the codec then collects the
 * result into result_. loading_ marks fills done by code, so that they do not enable Apply.
 */
#include "item/item_properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "common/picture_view.h"
#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "item/entry_dialogs.h"
#include "item/picture_picker.h"
#include "item/title_list.h"
#include "itemdata/language_table.h"

namespace trellune::ui {
namespace {

// Object-name stems of the icon rows in slot order 0 to 2; each row's control names are built from
// them, such as "AnimatedIconPath".
constexpr std::array<const char*, 3> kIconNames = {"AnimatedIcon", "StaticIcon", "ListIcon"};

// Copies the UTF-16 code units as they are, without checking them, so surrogate pairs pass through
// unchanged in both directions.
QString Utf16(const std::u16string& s) {
  return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

std::u16string Utf16(const QString& s) {
  // The cast relies on QChar and char16_t both being 16-bit code units; the size is a count of
  // code units, not of characters.
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
}

QLineEdit* Field(QWidget* parent, const char* name, int maxLength) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  // The cap holds for typing and for setText alike; for example, 3 for the call codes, enough for
  // "255".
  field->setMaxLength(maxLength);
  return field;
}

// A tab's page scrolls where the dialog is smaller than the page can be (a small screen, a
// large scale).
QScrollArea* Scrolling(QWidget* page) {
  // The area takes ownership of the page. widgetResizable lets the page grow with the dialog, so
  // it scrolls only when the dialog is smaller than the page's minimum size.
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);  // no stop of its own between the controls
  area->setWidgetResizable(true);
  area->setWidget(page);
  return area;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  // With autoDefault off, a focused button does not become the default, so Enter still goes to OK.
  button->setAutoDefault(false);
  return button;
}

// The item data's own labels, which the dialog shows through Tr: listed for the translations.
[[maybe_unused]] const char* const kItemDataLabels[] = {
    TR_NOOP("[None]"),       TR_NOOP("URL link"),      TR_NOOP("Application start"),
    TR_NOOP("Send event"),   TR_NOOP("Shortcut"),      TR_NOOP("Call/Send"),
    TR_NOOP("Show text"),    TR_NOOP("Animated icon"), TR_NOOP("Static icon"),
    TR_NOOP("List icon"),    TR_NOOP("Code 0x12 [?]"), TR_NOOP("Code 0x13 [?]"),
    TR_NOOP("Code 0x14 [?]")};

// The explanation of the call/send code whose entry has the type `type`.
QString CodeHelp(int type) {
  // For type 0x12, the two placeholders get "0x12" and "18".
  return FillPattern(
      Tr("One byte, 0 to 255 in decimal, kept in the item's data as entry %1 (type %2) of a call "
         "or send item: \"Call\" gives the item type 4, \"Send\" type 5. The firmware reads the "
         "codes when the item is chosen; what each one selects differs between firmwares, so "
         "copy the values of a menu that works on your phone. Leave a code empty to store no "
         "entry for it."),
      {QStringLiteral("0x%1").arg(type, 0, 16), QString::number(type)});
}

}  // namespace

ItemPropertiesDialog::ItemPropertiesDialog(QWidget* owner, ItemDialogContext context)
    : QDialog(owner), context_(std::move(context)) {
  setObjectName(QStringLiteral("TForm3"));
  setWindowTitle(Tr("Item properties"));
  // Shift+F1, then a click on a control, explains it here as in the main window (a modal
  // dialog takes no keys of the window behind it).
  addAction(QWhatsThis::createAction(this));
  // Build creates every control first; the MIDlet list and the buttons below need them to exist.
  Build();
  // Showing: the installed MIDlets when their list was read, the browse buttons with a phone.
  installed_->clear();
  // Only occupied slots are listed, and installedMidlets_ gets the same ones in the same order, so
  // combo index k picks installedMidlets_[k].
  if (context_.midletListLoaded)
    for (const auto& slot : context_.midlets)
      if (slot) {
        installed_->addItem(Latin1(slot->SlotName));
        installedMidlets_.push_back(*slot);
      }
  // Nothing has been changed yet, so Apply starts disabled.
  apply_->setEnabled(false);
}

ItemPropertiesDialog::~ItemPropertiesDialog() {
  // Previews are stopped on destruction as well as on OK and Cancel.
  StopPreviews();
}

QWidget* ItemPropertiesDialog::BuildVisualTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  auto* titles = new QGroupBox(Tr("Item title"), tab);
  titles->setObjectName(QStringLiteral("ItemTitle"));
  auto* titleColumns = new QHBoxLayout(titles);
  // Each list is given the address of its vector in the codec's form and edits the titles there.
  menuTitles_ =
      new TitleList(titles, "MenuTitle", &codec_.Form().MenuTitles, false, context_.prompts);
  softkeyTitles_ =
      new TitleList(titles, "SoftkeyTitle", &codec_.Form().SoftkeyTitles, false, context_.prompts);
  for (auto [list, caption] : {std::pair{menuTitles_, TR_NOOP("Menu title")},
                               std::pair{softkeyTitles_, TR_NOOP("Softkey title")}}) {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(Tr(caption), titles));
    column->addWidget(list->Table());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(list->AddButton());
    buttons->addWidget(list->EditButton());
    buttons->addWidget(list->DeleteButton());
    column->addLayout(buttons);
    titleColumns->addLayout(column);
  }
  layout->addWidget(titles, 1);

  auto* lower = new QHBoxLayout;
  auto* attributes = new QGroupBox(Tr("Item attributes"), tab);
  attributes->setObjectName(QStringLiteral("ItemAttributes"));
  auto* attributeBoxes = new QVBoxLayout(attributes);
  // Each with a letter of its own among the Visual page's controls.
  const std::tuple<QCheckBox**, const char*, const char*, const char*, std::uint8_t> boxes[] = {
      {&lockable_, "Lockable", TR_NOOP("Lockable"), TR_NOOP("Lo&ckable"), kLockableBit},
      {&protected_, "Protected", TR_NOOP("Protected"), TR_NOOP("Pr&otected"), kProtectedBit},
      {&nonChangeable_, "NonChangeable", TR_NOOP("Non-changeable"), TR_NOOP("&Non-changeable"),
       kNonChangeableBit}};
  for (const auto& [box, name, text, caption, bit] : boxes) {
    *box = new QCheckBox(Tr(caption), attributes);
    (*box)->setObjectName(QString::fromLatin1(name));
    // The bit is shown as two hex digits; a bit of value 4, for example, reads "0x04".
    Explain(*box, Tr("The item's attribute bit 0x%1 \"%2\", which the phone's "
                     "firmware reads. Protected is for main items, Non-changeable "
                     "for softkeys.")
                      .arg(int(bit), 2, 16, QLatin1Char('0'))
                      .arg(Tr(text)));
    attributeBoxes->addWidget(*box);
    // The bit is copied into a local so that the lambda captures a plain value and not the loop's
    // binding into the array.
    const std::uint8_t b = bit;
    QCheckBox* self = *box;
    connect(self, &QCheckBox::toggled, this, [this, b](bool on) {
      // The codec follows every toggle, including those that LoadItem causes, but only a user's
      // toggle enables Apply.
      codec_.SetAttribute(b, on);
      if (!loading_) apply_->setEnabled(true);
    });
  }
  lower->addWidget(attributes);

  icons_ = new QGroupBox(Tr("Item icons"), tab);
  icons_->setObjectName(QStringLiteral("ItemIcons"));
  auto* grid = new QGridLayout(icons_);
  for (int slot = 0; slot < 3; ++slot) {
    IconRow& row = iconRows_[std::size_t(slot)];
    const std::string name = kIconNames[std::size_t(slot)];
    grid->addWidget(new QLabel(Tr(kIconLabels[std::size_t(slot)]), icons_), slot, 0);
    row.source = new QComboBox(icons_);
    row.source->setObjectName(QString::fromStdString(name + "Source"));
    // Index 0 is FS and 1 is DRM; SourceChanged, FillFromForm and BrowseClick all rely on this
    // order.
    row.source->addItems({QStringLiteral("FS"), QStringLiteral("DRM")});
    // 32767 is the same as QLineEdit's default maximum length, so the path is left uncapped in
    // practice.
    row.path = Field(icons_, (name + "Path").c_str(), 32767);
    row.browse = Button(icons_, (name + "Browse").c_str(), Tr("..."));
    const QString icon = Tr(kIconLabels[std::size_t(slot)]);
    row.source->setAccessibleName(Tr("%1 source").arg(icon));
    Explain(row.source, Tr("FS: a picture file of the phone; DRM: the number of a "
                           "picture built into the firmware."));
    row.path->setAccessibleName(icon);
    Explain(row.path, Tr("The picture's path on the phone (/a/mobile/picture/...) "
                         "or its DRM number. Empty: no such icon."));
    row.browse->setAccessibleName(Tr("%1: browse the phone's pictures").arg(icon));
    row.browse->setToolTip(
        Tr("Choose one of the phone's pictures (with a phone "
           "connected)"));
    row.preview = new PictureView(icons_);
    row.preview->setObjectName(QString::fromStdString(name + "Preview"));
    // A hidden preview keeps its room, so the dialog does not shift when a path is set.
    QSizePolicy keep = row.preview->sizePolicy();
    // The hidden preview keeps its space in the grid.
    keep.setRetainSizeWhenHidden(true);
    row.preview->setSizePolicy(keep);
    row.preview->hide();
    grid->addWidget(row.source, slot, 1);
    grid->addWidget(row.path, slot, 2);
    grid->addWidget(row.browse, slot, 3);
    grid->addWidget(row.preview, slot, 4);
    // activated fires only on a user's choice, so the setCurrentIndex calls in ClearPanel and
    // FillFromForm never reach SourceChanged.
    connect(row.source, &QComboBox::activated, this, [this, slot] { SourceChanged(slot); });
    // textChanged also fires on setText, so a path set by code also updates the form and the
    // preview.
    connect(row.path, &QLineEdit::textChanged, this, [this, slot] { IconPathChanged(slot); });
    connect(row.browse, &QPushButton::clicked, this, [this, slot] { BrowseClick(slot); });
  }
  lower->addWidget(icons_, 1);
  layout->addLayout(lower);
  return tab;
}

QWidget* ItemPropertiesDialog::BuildFunctionTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  auto group = [tab](const char* name, const QString& title) {
    auto* g = new QGroupBox(title, tab);
    g->setObjectName(QString::fromLatin1(name));
    return g;
  };

  urlGroup_ = group("UrlLink", Tr("URL link"));
  url_ = Field(urlGroup_, "Url", int(kMaxAnsiChars));
  url_->setAccessibleName(Tr("URL link"));
  Explain(url_, Tr("The address the phone's browser opens when the item is chosen."));
  (new QVBoxLayout(urlGroup_))->addWidget(url_);

  appGroup_ = group("ApplicationStart", Tr("Application start"));
  auto* app = new QGridLayout(appGroup_);
  midlet1_ = Field(appGroup_, "Midlet1", int(kMaxAnsiChars));
  midletName_ = Field(appGroup_, "MidletName", int(kMaxAnsiChars));
  midletVendor_ = Field(appGroup_, "MidletVendor", int(kMaxAnsiChars));
  installed_ = new QComboBox(appGroup_);
  installed_->setObjectName(QStringLiteral("SelectFromInstalled"));
  Explain(installed_, Tr("The Java applications installed on the phone (read with "
                         "Open from phone): choosing one fills the three fields."));
  Explain(midlet1_, Tr("The application's MIDlet-1 value: its name, icon and main "
                       "class, as in its JAD file."));
  const std::tuple<const char*, const char*, QWidget*> appRows[] = {
      {"MIDlet-1", TR_NOOP("&MIDlet-1"), midlet1_},
      {TR_NOOP("MIDlet name"), TR_NOOP("MIDlet &name"), midletName_},
      {TR_NOOP("MIDlet vendor"), TR_NOOP("MIDlet v&endor"), midletVendor_},
      {TR_NOOP("Select from installed:"), TR_NOOP("&Select from installed:"), installed_}};
  int r = 0;
  for (const auto& [name, caption, field] : appRows) {
    auto* label = new QLabel(Tr(caption), appGroup_);
    label->setBuddy(field);
    // The accessible name is the translated name without the colon, which matters only for "Select
    // from installed:".
    field->setAccessibleName(Tr(name).remove(QLatin1Char(':')));
    app->addWidget(label, r, 0);
    app->addWidget(field, r++, 1);
  }
  // The three fields are overwritten, and their textChanged signals enable Apply just as typing
  // would.
  connect(installed_, &QComboBox::activated, this, [this](int k) {
    if (k < 0 || std::size_t(k) >= installedMidlets_.size()) return;
    midlet1_->setText(Latin1(installedMidlets_[std::size_t(k)].SlotMidlet1));
    midletName_->setText(Latin1(installedMidlets_[std::size_t(k)].SlotName));
    midletVendor_->setText(Latin1(installedMidlets_[std::size_t(k)].SlotVendor));
  });

  actionGroup_ = group("EmulateAction", Tr("Emulate action"));
  // Five characters hold the largest code, 65535.
  actionCode_ = Field(actionGroup_, "ActionCode", 5);
  auto* action = new QHBoxLayout(actionGroup_);
  auto* actionLabel = new QLabel(Tr("Act&ion code (dec) [?]:"), actionGroup_);
  actionLabel->setBuddy(actionCode_);
  actionCode_->setAccessibleName(Tr("Action code"));
  const QString actionHelp =
      Tr("The number of the event the phone's firmware sends when the item is chosen, in decimal "
         "(0 to 65535): the same as pressing the key or choosing the firmware's own item.");
  Explain(actionLabel, actionHelp);
  Explain(actionCode_, actionHelp);
  action->addWidget(actionLabel);
  action->addWidget(actionCode_);

  shortcutGroup_ = group("ShortcutData", Tr("Shortcut data [?]"));
  shortcut_ = Field(shortcutGroup_, "Shortcut", int(kShortcutBytes));
  shortcut_->setAccessibleName(Tr("Shortcut data"));
  const QString shortcutHelp =
      Tr("The name of a shortcut the phone already has (Menu > Shortcuts): choosing the item runs "
         "it.");
  Explain(shortcutGroup_, shortcutHelp);
  Explain(shortcut_, shortcutHelp);
  (new QVBoxLayout(shortcutGroup_))->addWidget(shortcut_);

  callGroup_ = group("CallSend", Tr("Call a number/Send SMS "));
  auto* call = new QGridLayout(callGroup_);
  call_ = new QRadioButton(Tr("&Call"), callGroup_);
  call_->setObjectName(QStringLiteral("Call"));
  send_ = new QRadioButton(Tr("Sen&d"), callGroup_);
  send_->setObjectName(QStringLiteral("Send"));
  call->addWidget(call_, 0, 0);
  call->addWidget(send_, 0, 1);
  for (int i = 0; i < 3; ++i) {
    const char* names[] = {"Code12", "Code13", "Code14"};
    // Three characters hold a code of up to 255.
    codes_[std::size_t(i)] = Field(callGroup_, names[i], 3);
    const char* captions[] = {TR_NOOP("Code 0x1&2 [?]"), TR_NOOP("Code 0x1&3 [?]"),
                              TR_NOOP("Code 0x1&4 [?]")};
    auto* label = new QLabel(Tr(captions[i]), callGroup_);
    label->setBuddy(codes_[std::size_t(i)]);
    codes_[std::size_t(i)]->setAccessibleName(Tr(kCodeLabels[std::size_t(i)]));
    // What "[?]" promises: the label and the field explain themselves (tooltip, Shift+F1).
    const QString help = CodeHelp(0x12 + i);
    Explain(label, help);
    Explain(codes_[std::size_t(i)], help);
    call->addWidget(label, i + 1, 0);
    call->addWidget(codes_[std::size_t(i)], i + 1, 1);
  }
  // ChooseSend updates the form's Send flag at once. Apply is enabled even when the button was
  // already checked, because a checked radio button still emits clicked.
  connect(call_, &QRadioButton::clicked, this, [this] {
    codec_.ChooseSend(false);
    apply_->setEnabled(true);
  });
  connect(send_, &QRadioButton::clicked, this, [this] {
    codec_.ChooseSend(true);
    apply_->setEnabled(true);
  });

  showTextGroup_ = group("ShowText", Tr("Show text"));
  showText_ =
      new TitleList(showTextGroup_, "ShowText", &codec_.Form().ShowText, true, context_.prompts);
  auto* show = new QVBoxLayout(showTextGroup_);
  show->addWidget(showText_->Table());
  auto* showButtons = new QHBoxLayout;
  showButtons->addWidget(showText_->AddButton());
  showButtons->addWidget(showText_->EditButton());
  showButtons->addWidget(showText_->DeleteButton());
  show->addLayout(showButtons);

  // Left column: URL, application start (spanning rows 1 and 2) and emulate action. Right column:
  // shortcut, call/send, and show text (spanning rows 2 and 3).
  grid->addWidget(urlGroup_, 0, 0);
  grid->addWidget(appGroup_, 1, 0, 2, 1);
  grid->addWidget(actionGroup_, 3, 0);
  grid->addWidget(shortcutGroup_, 0, 1);
  grid->addWidget(callGroup_, 1, 1);
  grid->addWidget(showTextGroup_, 2, 1, 2, 1);

  // Every function field reports through the same slot, which ignores changes made while loading_
  // is set.
  for (const FunctionField& f : FunctionFields())
    connect(f.edit, &QLineEdit::textChanged, this, &ItemPropertiesDialog::FunctionFieldChanged);
  return tab;
}

void ItemPropertiesDialog::Build() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("Tabs"));
  tabs_->addTab(Scrolling(BuildVisualTab()), Tr("&Visual"));
  // Tab 1 is the Function tab; ClearPanel hides it for an item with a submenu.
  tabs_->addTab(Scrolling(BuildFunctionTab()), Tr("&Function"));

  reset_ = Button(this, "ResetAllData", Tr("&Reset All Data"));
  reset_->setToolTip(Tr("Clear all data attached to the item"));
  // Red only while it can be used, so a disabled button looks disabled.
  reset_->setStyleSheet(
      QStringLiteral("QPushButton { font-weight: bold; } QPushButton:enabled { color: red; }"));
  function_ = new QComboBox(this);
  function_->setObjectName(QStringLiteral("ItemFunction"));
  Explain(function_, Tr("What the item does when chosen: the one function whose "
                        "fields on the Function tab are written with the item."));
  // The combo index is used directly as the ItemFunction value in ChooseFunction and FillFromForm,
  // so the texts must be listed in enum order.
  for (std::string_view text : kItemFunctionTexts)
    function_->addItem(Tr(std::string(text).c_str()));
  ok_ = Button(this, "OK", Tr("OK"));
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  apply_ = Button(this, "Apply", Tr("A&pply"));
  cancel_ = Button(this, "Cancel", Tr("Cancel"));

  auto* functionRow = new QHBoxLayout;
  functionRow->addWidget(reset_);
  functionRow->addStretch(1);
  auto* functionLabel = new QLabel(Tr("Item f&unction:"), this);
  functionLabel->setBuddy(function_);
  functionRow->addWidget(functionLabel);
  functionRow->addWidget(function_);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(ok_);
  buttonRow->addWidget(apply_);
  buttonRow->addWidget(cancel_);
  auto* bottom = new QBoxLayout(QBoxLayout::LeftToRight);
  bottom->addLayout(functionRow, 1);
  bottom->addLayout(buttonRow);
  bottom->setAlignment(buttonRow, Qt::AlignRight);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(bottom);
  // One row where the screen has room for it; else OK, Apply and Cancel go below the
  // function's choice, so that the dialog can be as narrow as the screen and they stay in
  // sight.
  const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* screen = window ? window->screen() : this->screen();
  // frame is the width that the owner window's border adds. For example, with 1024 pixels
  // available, a 1000-pixel minimum row plus a 30-pixel frame puts the buttons below.
  const int frame = window ? window->frameGeometry().width() - window->width() : 0;
  if (screen && layout->totalMinimumSize().width() + frame > screen->availableGeometry().width())
    bottom->setDirection(QBoxLayout::TopToBottom);
  resize(826, 495);

  for (TitleList* list : {menuTitles_, softkeyTitles_, showText_})
    connect(list, &TitleList::Changed, this, [this, list] { ListChanged(*list); });
  connect(function_, &QComboBox::activated, this, &ItemPropertiesDialog::ChooseFunction);
  connect(reset_, &QPushButton::clicked, this, &ItemPropertiesDialog::ResetAllDataClick);
  connect(ok_, &QPushButton::clicked, this, &ItemPropertiesDialog::OkClick);
  connect(apply_, &QPushButton::clicked, this, &ItemPropertiesDialog::ApplyClick);
  // Cancel stops the previews before rejecting. Escape goes straight to reject, and the previews
  // are then stopped by the destructor.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    StopPreviews();
    reject();
  });
}

// --- loading and resetting ---

void ItemPropertiesDialog::LoadItem(const std::optional<ItemDataBlock>& block,
                                    std::uint8_t itemType, std::uint8_t flags,
                                    std::uint8_t attributes, bool restricted) {
  // The codec is loaded first, because ClearPanel and FillFromForm read its restriction, submenu
  // and form.
  codec_.LoadItem(block, itemType, flags, attributes, restricted);
  // loading_ stays set through the fills, so the field and attribute signals they cause leave
  // Apply alone. The list handlers enable Apply regardless, which is why it is switched off again
  // at the end.
  loading_ = true;
  ClearPanel();
  // ClearPanel unchecked these boxes with signals blocked; the toggled signals here pass the
  // codec's own bits back to SetAttribute.
  lockable_->setChecked(codec_.Attribute(kLockableBit));
  protected_->setChecked(codec_.Attribute(kProtectedBit));
  nonChangeable_->setChecked(codec_.Attribute(kNonChangeableBit));
  FillFromForm();
  // Reset is offered for an item that has a data block; a non-empty icon path filled in above may
  // have enabled it already.
  if (block) reset_->setEnabled(true);
  loading_ = false;
  apply_->setEnabled(false);
}

void ItemPropertiesDialog::ClearPanel() {
  const bool restricted = codec_.Restricted();
  (codec_.Form().Send ? send_ : call_)->setChecked(true);
  function_->setCurrentIndex(0);
  // An item with a submenu has no function: the choice is disabled and the Function tab is hidden.
  function_->setEnabled(!codec_.HasSubmenu());
  tabs_->setTabVisible(1, !codec_.HasSubmenu());
  apply_->setEnabled(false);
  tabs_->setCurrentIndex(0);
  for (TitleList* list : {menuTitles_, softkeyTitles_, showText_}) list->Clear(list != showText_);
  for (IconRow& row : iconRows_) {
    // Signals are blocked so that clearing the path does not run IconPathChanged, which would
    // write an empty path into the form.
    const QSignalBlocker block(row.path);
    row.path->clear();
    row.source->setCurrentIndex(0);
    row.path->setEnabled(!restricted);
    row.source->setEnabled(!restricted);
    row.preview->Stop();
    row.preview->hide();
  }
  for (const FunctionField& f : FunctionFields()) {
    const QSignalBlocker block(f.edit);
    f.edit->clear();
  }
  call_->setEnabled(false);
  send_->setEnabled(false);
  reset_->setEnabled(false);
  // The check boxes are cleared as clicks would (the codec cleared the bits).
  for (QCheckBox* box : {lockable_, protected_, nonChangeable_}) {
    const QSignalBlocker block(box);
    box->setChecked(false);
  }
  // A restricted item can use Non-changeable but not Protected; any other item the reverse.
  protected_->setEnabled(!restricted);
  nonChangeable_->setEnabled(restricted);
  installed_->setEnabled(false);
  // Every function group starts disabled; FillFromForm or ChooseFunction enables the one in use.
  for (QGroupBox* g :
       {urlGroup_, appGroup_, actionGroup_, shortcutGroup_, callGroup_, showTextGroup_})
    g->setEnabled(false);
  icons_->setEnabled(!restricted);
  UpdateBrowseButtons();
}

// The decoded fields into the controls.
void ItemPropertiesDialog::FillFromForm() {
  const ItemForm& form = codec_.Form();
  menuTitles_->Fill(true);
  softkeyTitles_->Fill(true);
  showText_->Fill(form.Function == ItemFunction::ShowText);
  for (int slot = 0; slot < 3; ++slot) {
    const IconField& icon = form.Icons[std::size_t(slot)];
    IconRow& row = iconRows_[std::size_t(slot)];
    row.source->setCurrentIndex(icon.Source == IconSource::DRM ? 1 : 0);
    // setText runs IconPathChanged, which writes the path back into the form and shows a preview.
    row.path->setText(Utf16(icon.Path));
  }
  // Each field's text is read from the form through its accessor; SyncFunctionFields writes back
  // through the same accessor.
  for (const FunctionField& f : FunctionFields()) f.edit->setText(Latin1(f.value(codec_.Form())));
  (form.Send ? send_ : call_)->setChecked(true);
  function_->setCurrentIndex(int(form.Function));
  // The loaded function's controls are ready to edit.
  EnableFunctionGroup(form.Function);
  UpdateBrowseButtons();
}

void ItemPropertiesDialog::ListChanged(const TitleList& list) {
  apply_->setEnabled(true);
  if (!list.Rows().empty()) reset_->setEnabled(true);
}

// --- function ---

void ItemPropertiesDialog::ChooseFunction(int index) {
  const auto function = ItemFunction(index);
  // The codec switches the form's function first; the controls are then cleared with loading_ set,
  // so the clears do not enable Apply.
  codec_.ChooseFunction(function);
  loading_ = true;
  (codec_.Form().Send ? send_ : call_)->setChecked(true);
  showText_->Clear(false);
  for (const FunctionField& f : FunctionFields()) f.edit->clear();
  loading_ = false;
  // After a new function is chosen, Apply stays off until something is edited.
  apply_->setEnabled(false);
  call_->setEnabled(false);
  send_->setEnabled(false);
  reset_->setEnabled(false);
  showText_->Disable();
  installed_->setEnabled(false);
  for (QGroupBox* g :
       {urlGroup_, appGroup_, actionGroup_, shortcutGroup_, callGroup_, showTextGroup_})
    g->setEnabled(false);
  // None shows the Visual tab; any other function shows the Function tab.
  tabs_->setCurrentIndex(function == ItemFunction::None ? 0 : 1);
  EnableFunctionGroup(function);
}

void ItemPropertiesDialog::EnableFunctionGroup(ItemFunction function) {
  switch (function) {
    case ItemFunction::None:
      return;
    case ItemFunction::UrlLink:
      urlGroup_->setEnabled(true);
      return;
    case ItemFunction::ApplicationStart:
      appGroup_->setEnabled(true);
      // The installed list is usable only once the phone's MIDlet list has been read.
      installed_->setEnabled(context_.midletListLoaded);
      return;
    case ItemFunction::SendEvent:
      actionGroup_->setEnabled(true);
      return;
    case ItemFunction::Shortcut:
      shortcutGroup_->setEnabled(true);
      return;
    case ItemFunction::CallSend:
      callGroup_->setEnabled(true);
      call_->setEnabled(true);
      send_->setEnabled(true);
      return;
    case ItemFunction::ShowText:
      showTextGroup_->setEnabled(true);
      showText_->Fill(true);
      return;
  }
}

void ItemPropertiesDialog::FunctionFieldChanged(const QString& text) {
  if (loading_) return;
  apply_->setEnabled(true);
  // Reset is enabled once a field holds text; clearing a field never disables it again.
  if (!text.isEmpty()) reset_->setEnabled(true);
}

// --- icons ---

void ItemPropertiesDialog::UpdateBrowseButtons() {
  for (int slot = 0; slot < 3; ++slot) {
    const IconField& icon = codec_.Form().Icons[std::size_t(slot)];
    // Browsing needs a connected phone, an unrestricted item, and an FS icon whose FromDrm flag is
    // clear.
    iconRows_[std::size_t(slot)].browse->setEnabled(context_.phoneConnected &&
                                                    !codec_.Restricted() && !icon.FromDrm &&
                                                    icon.Source == IconSource::FS);
  }
}

void ItemPropertiesDialog::IconPathChanged(int slot) {
  IconRow& row = iconRows_[std::size_t(slot)];
  IconField& icon = codec_.Form().Icons[std::size_t(slot)];
  // The form follows every change of the path, including those made while loading.
  icon.Path = Utf16(row.path->text());
  if (icon.Path.empty()) {
    row.preview->Stop();
    row.preview->hide();
  } else {
    // A file of the phone shows itself when the phone can give it; anything else, a placeholder.
    std::optional<QByteArray> picture;
    // readPicture is called only for FS paths with a phone connected; in every other case
    // ShowPicture gets an empty optional.
    if (icon.Source == IconSource::FS && context_.phoneConnected && context_.readPicture)
      picture = context_.readPicture(row.path->text());
    row.preview->ShowPicture(picture);
    row.preview->show();
    reset_->setEnabled(true);
  }
  if (!loading_) apply_->setEnabled(true);
}

void ItemPropertiesDialog::SourceChanged(int slot) {
  IconRow& row = iconRows_[std::size_t(slot)];
  // The path is cleared because its text means a file path for FS and a number for DRM. The clear
  // runs IconPathChanged, which empties the form's path and hides the preview.
  codec_.ChooseIconSource(IconSlot(slot),
                          row.source->currentIndex() == 1 ? IconSource::DRM : IconSource::FS);
  row.path->clear();
  apply_->setEnabled(true);
  UpdateBrowseButtons();
}

void ItemPropertiesDialog::BrowseClick(int slot) {
  // Without a pictureList callback, the button does nothing.
  if (!context_.pictureList) return;
  const std::vector<phone::P2kFileEntry>& pictures = context_.pictureList();
  PicturePicker picker(this, context_.readPicture);
  picker.LoadPicData(pictures, pictures.size());
  // Cancelling, or accepting with no picture chosen, leaves the icon as it was.
  if (context_.prompts->Exec(picker) != QDialog::Accepted || picker.ChosenPicturePath().isEmpty())
    return;
  IconRow& row = iconRows_[std::size_t(slot)];
  // The source is set to FS in both the combo and the codec before setText, so IconPathChanged
  // sees an FS icon and can read the preview from the phone.
  row.source->setCurrentIndex(0);
  codec_.ChooseIconSource(IconSlot(slot), IconSource::FS);
  row.path->setText(picker.ChosenPicturePath());
  UpdateBrowseButtons();
}

void ItemPropertiesDialog::StopPreviews() {
  for (IconRow& row : iconRows_) row.preview->Stop();
}

// --- buttons ---

std::array<ItemPropertiesDialog::FunctionField, 9> ItemPropertiesDialog::FunctionFields() const {
  using F = FunctionField;
  // The nine function fields, each with its edit, an accessor to its string in the form, and the
  // name used in error messages. ClearPanel, ChooseFunction, FillFromForm and SyncFunctionFields
  // all walk them in this order.
  return {
      F{url_, [](ItemForm& f) -> std::string& { return f.Url; }, "URL link"},
      F{midlet1_, [](ItemForm& f) -> std::string& { return f.Midlet1; }, "MIDlet-1"},
      F{midletName_, [](ItemForm& f) -> std::string& { return f.MidletName; }, "MIDlet name"},
      F{midletVendor_, [](ItemForm& f) -> std::string& { return f.MidletVendor; }, "MIDlet vendor"},
      F{actionCode_, [](ItemForm& f) -> std::string& { return f.ActionCode; },
        TR_NOOP("Action code (dec) [?]")},
      F{shortcut_, [](ItemForm& f) -> std::string& { return f.Shortcut; },
        TR_NOOP("Shortcut data [?]")},
      F{codes_[0], [](ItemForm& f) -> std::string& { return f.Codes[0]; }, kCodeLabels[0]},
      F{codes_[1], [](ItemForm& f) -> std::string& { return f.Codes[1]; }, kCodeLabels[1]},
      F{codes_[2], [](ItemForm& f) -> std::string& { return f.Codes[2]; }, kCodeLabels[2]}};
}

// The 8-bit fields take only what one byte a character can hold.
std::optional<UserMessage> ItemPropertiesDialog::SyncFunctionFields() {
  // Fields are copied in order, so when one fails, the fields before it are already in the form.
  for (const auto& [field, value, name] : FunctionFields()) {
    const QString text = field->text();
    // "é" (0xE9) passes this check, while "€" (0x20AC) fails.
    for (QChar c : text)
      if (c.unicode() > 0xFF)
        return UserMessage{Tr("%1: '%2' holds characters an 8-bit text cannot store")
                               .arg(Tr(name), text)
                               .toStdString(),
                           TR_NOOP("Item properties"), MessageIcon::Error};
    // After the check, every character fits one Latin-1 byte, so toLatin1 loses nothing.
    const QByteArray bytes = text.toLatin1();
    value(codec_.Form()) = std::string(bytes.constData(), std::size_t(bytes.size()));
  }
  return std::nullopt;
}

std::optional<UserMessage> ItemPropertiesDialog::ApplyDataChange() {
  if (auto error = SyncFunctionFields()) return error;
  ItemProperties collected;
  // Collect checks the whole form; result_ is replaced only when both steps succeed.
  if (auto error = codec_.Collect(collected)) return error;
  result_ = collected;
  return std::nullopt;
}

void ItemPropertiesDialog::OkClick() {
  // A field that cannot be stored keeps the dialog open, so it can be put right.
  if (auto error = ApplyDataChange()) {
    context_.prompts->Show(this, *error);
    return;
  }
  // accept runs only after a successful collect, so an accepted dialog always has a current
  // result_.
  StopPreviews();
  accept();
}

void ItemPropertiesDialog::ApplyClick() {
  if (auto error = ApplyDataChange()) {
    context_.prompts->Show(this, *error);
    return;
  }
  // Apply keeps the dialog open with result_ up to date; Apply is disabled until the next change.
  apply_->setEnabled(false);
}

void ItemPropertiesDialog::ResetAllDataClick() {
  // Ask returns true when the user chooses to continue.
  if (!context_.prompts->Ask(this, {TR_NOOP("This will remove all data\r\n   Continue?"),
                                    TR_NOOP("Warning"), MessageIcon::Warning}))
    return;
  // The codec clears its data first, and the controls then follow with loading_ set. ClearPanel
  // also leaves both Apply and Reset disabled.
  codec_.ClearPanel();
  loading_ = true;
  ClearPanel();
  loading_ = false;
}

}  // namespace trellune::ui
