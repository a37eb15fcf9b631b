// The phone preview: a phone's screen as it shows the menu. "As the phone" draws the screen of
// a phone model (model_screen.h): the main menu in the model's style, submenus as lists, and
// for "Softkeys" and the softkeys the idle screen; the picture is the model's pixels, enlarged
// by whole steps to fill the room. Otherwise the folder of the tree's selection (the main menu
// for "Menu Root", "Softkeys" and the softkeys) is drawn as an icon grid (3 columns, pages of
// 9) or as a list, each entry with its title in the display language and
// its picture (the phone's, a local copy's, or a placeholder), and the softkey bar below with
// the left and right softkeys' titles. It follows the selection and every change of the menu,
// undo and options included. A click selects the entry's item in the tree (a folder chosen
// here stays shown among its neighbours); a double-click or Enter on a folder opens it,
// Backspace goes back out; the arrow keys, Home and End move through the entries, Page Up and
// Page Down through the pages.
#pragma once

#include <QWidget>

#include "mma/item_view.h"
#include "mma/menu_editor.h"
#include "profiles/phone_models.h"

namespace trellune::ui {

class OpenMenu;
class PictureCache;

class PhonePreview : public QWidget, private MenuEditListener {
  Q_OBJECT
 public:
  enum class Mode { AsPhone, Grid, List };

  PhonePreview(OpenMenu& menu, PictureCache& pictures, QWidget* parent);
  ~PhonePreview() override;

  // The tree's selection, whose folder the screen shows.
  void SetSelection(const MenuNode* node);
  void SetMode(Mode mode);
  Mode GetMode() const { return mode_; }
  void SetDisplayLanguage(std::uint8_t languageId);
  // The phone model "As the phone" draws.
  void SetPhoneModel(const PhoneModel& model);
  const PhoneModel& ShownModel() const { return model_; }
  // "As the phone": the screen at the model's pixels, as it is drawn now; and whether it is
  // the idle screen (the selection is "Softkeys" or a softkey).
  QImage ModelImage() const;
  bool ShowsIdle() const;

  // What the screen shows now: the folder, its entries, the softkeys.
  PhoneScreen Screen() const;
  // The titles the page shown holds, in order, and the softkey bar's two.
  QStringList PageTitles() const;
  QString LeftSoftkeyTitle() const;
  QString RightSoftkeyTitle() const;
  int Page() const { return page_; }
  int PageCount() const;
  // Where the entry at `index` of the page is drawn.
  QRect EntryRect(int index) const;

  QSize sizeHint() const override;
  // "As the phone" makes do with the model's own size; the other layouts keep theirs.
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  // An entry was clicked: its item, to select in the tree.
  void Activated(const MenuNode* node);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // MenuEditListener: any change may show.
  void AfterInsert(const MenuNode&) override { Changed(); }
  void AfterRemove(const MenuNode*, std::size_t) override { Changed(); }
  void AfterMove(const MenuNode&) override { Changed(); }
  void ItemChanged(const MenuNode&) override { Changed(); }
  void AfterReset() override;
  void Changed();

  int PerPage() const;
  bool ShowsMainMenu() const;
  QRect ScreenRect() const;
  // "As the phone": how many times the model's pixels are enlarged.
  int Scale() const;
  QString TitleOf(const MenuNode& node) const;
  QPixmap PictureOf(const MenuNode& node, int size) const;
  // The entry under a point of the widget, or -1.
  int EntryAt(const QPoint& at) const;
  void TurnPage(int by);
  // Selects `node` in the tree, the screen showing `folder`'s entries.
  void Choose(const MenuNode* node, const MenuNode* folder);
  void Open(const MenuNode* node);

  OpenMenu& menu_;
  PictureCache& pictures_;
  const MenuNode* selected_ = nullptr;
  // The folder shown while the selection is one of its entries chosen here, else none.
  const MenuNode* held_ = nullptr;
  Mode mode_ = Mode::Grid;
  std::uint8_t language_ = 1;
  int page_ = 0;
  PhoneModel model_;
};

}  // namespace trellune::ui
