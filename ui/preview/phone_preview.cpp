/*
 * PhonePreview draws the folder around the tree's selection in one of two ways: in "As the phone"
 * it takes the model's pixel image from DrawModelScreen and enlarges it by a whole factor, and
 * otherwise it lays out its own fixed 198x248 grid or list. Screen() is the hub of the class. It
 * picks the held folder over the selection, and paging, hit-testing, titles, painting and keys all
 * read it afresh on each call. selected_, held_ and page_ are the state they share: selected_
 * changes only in SetSelection, Changed and AfterReset, while Choose sets held_ and emits
 * Activated. The editor-listener callbacks prune stale pointers after every edit.
 */
#include "preview/phone_preview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "common/picture_cache.h"
#include "common/qt_text.h"
#include "document/open_menu.h"
#include "preview/model_screen.h"
#include "tree/item_icons.h"

namespace trellune::ui {
namespace {

// The phone's screen, in pixels: a header with the folder's title, the entries, the softkey
// bar; the phone's body around it.
constexpr int kScreenWidth = 198;
constexpr int kScreenHeight = 248;
// Both bars come off the screen's height, so the entries get 248 - 2*22 = 204 pixels.
constexpr int kBar = 22;   // the header's and the softkey bar's height
constexpr int kBody = 14;  // the phone's body around the screen
constexpr int kGridColumns = 3;
constexpr int kGridRows = 3;
// A list page holds 204 / 25 = 8 rows; the 4 pixels left over stay empty.
constexpr int kListRowHeight = 25;

}  // namespace

PhonePreview::PhonePreview(OpenMenu& menu, PictureCache& pictures, QWidget* parent)
    : QWidget(parent), menu_(menu), pictures_(pictures), model_(UsualPhoneModel()) {
  setObjectName(QStringLiteral("PhonePreview"));
  setAccessibleName(Tr("Phone preview"));
  setAccessibleDescription(
      Tr("The phone's screen for the selected folder. Arrow keys move, Enter opens a folder, "
         "Backspace goes back out."));
  setFocusPolicy(Qt::StrongFocus);
  // The destructor removes this listener again; the two calls must stay paired.
  menu_.Editor().AddListener(this);
  // Pictures load later; each load repaints, so a placeholder gives way to the picture once it
  // arrives.
  connect(&pictures_, &PictureCache::Loaded, this, [this] { update(); });
}

PhonePreview::~PhonePreview() {
  menu_.Editor().RemoveListener(this);
}

QSize PhonePreview::sizeHint() const {
  // Grid and List: 198 + 2*14 = 226 wide and 248 + 2*14 + 24 = 300 tall.
  const QSize usual(kScreenWidth + 2 * kBody, kScreenHeight + 2 * kBody + 24);
  if (mode_ != Mode::AsPhone) return usual;
  // A small screen is shown twice its size, so its pixels can be told apart.
  const int scale = model_.screenWidth <= 128 ? 2 : 1;
  return usual.expandedTo(
      {model_.screenWidth * scale + 2 * kBody, model_.screenHeight * scale + 2 * kBody + 24});
}

QSize PhonePreview::minimumSizeHint() const {
  if (mode_ != Mode::AsPhone) return sizeHint();
  // Scale 1 and no extra 24 rows, so the dock can shrink further in this mode than in the others.
  return {model_.screenWidth + 2 * kBody, model_.screenHeight + 2 * kBody};
}

int PhonePreview::Scale() const {
  // Scale takes the largest whole factor that fits both ways, and never less than 1. For a 400x500
  // widget and a 176x220 model: (400-28)/176 = 2 and (500-28)/220 = 2, so the scale is 2. The
  // max(1, ...) guards against a model of zero size.
  const int across = (width() - 2 * kBody) / std::max(1, model_.screenWidth);
  const int down = (height() - 2 * kBody) / std::max(1, model_.screenHeight);
  return std::max(1, std::min(across, down));
}

QRect PhonePreview::ScreenRect() const {
  const QSize size = mode_ == Mode::AsPhone
                         ? QSize(model_.screenWidth * Scale(), model_.screenHeight * Scale())
                         : QSize(kScreenWidth, kScreenHeight);
  // The screen is centred across the widget but never closer than kBody to the left edge; its top
  // is always kBody.
  const int left = std::max(kBody, (width() - size.width()) / 2);
  return {QPoint(left, kBody), size};
}

PhoneScreen PhonePreview::Screen() const {
  // A held folder wins over the selection as the node whose screen is shown.
  return ScreenFor(menu_.Document(), held_ ? held_ : selected_);
}

void PhonePreview::Choose(const MenuNode* node, const MenuNode* folder) {
  // held_ is set before the signal, so a SetSelection that comes with node finds node->Parent ==
  // held_ and keeps the folder.
  held_ = folder;
  Q_EMIT Activated(node);
}

bool PhonePreview::ShowsMainMenu() const {
  const PhoneScreen screen = Screen();
  // No folder at all also counts as the main menu.
  return !screen.folder || screen.folder == menu_.Document().Tree.MenuRoot();
}

bool PhonePreview::ShowsIdle() const {
  const MenuNode* softkeys = menu_.Document().Tree.SoftkeyContainer();
  // Idle only in "As the phone", and only when the softkey container itself or one of its direct
  // children is selected.
  return mode_ == Mode::AsPhone && selected_ && softkeys &&
         (selected_ == softkeys || selected_->Parent == softkeys);
}

int PhonePreview::PerPage() const {
  if (mode_ == Mode::AsPhone) return EntriesPerPage(model_, ShowsMainMenu());
  // Grid holds 3*3 = 9 per page; List holds 204/25 = 8.
  return mode_ == Mode::Grid ? kGridColumns * kGridRows
                             : (kScreenHeight - 2 * kBar) / kListRowHeight;
}

int PhonePreview::PageCount() const {
  const int entries = int(Screen().entries.size());
  // Ceiling division, never below 1: 10 entries at 9 a page give 2 pages, and an empty folder
  // gives 1, so page_ can stay at 0.
  return std::max(1, (entries + PerPage() - 1) / PerPage());
}

void PhonePreview::SetSelection(const MenuNode* node) {
  selected_ = node;
  // An entry chosen here stays shown among its neighbours, a folder too; a selection made
  // elsewhere shows as the tree has it.
  if (!node || node->Parent != held_) held_ = nullptr;
  // The page that holds the selected item.
  const PhoneScreen screen = Screen();
  const auto at = std::find(screen.entries.begin(), screen.entries.end(), node);
  // A node that is not among the entries, such as the folder itself, shows page 0. Entry 10 of a
  // grid is on page 10/9 = 1.
  page_ = at == screen.entries.end() ? 0 : int(at - screen.entries.begin()) / PerPage();
  update();
}

void PhonePreview::SetMode(Mode mode) {
  mode_ = mode;
  updateGeometry();  // the layouts differ in size
  // PerPage depends on the mode, so the page is worked out again for the same selection.
  SetSelection(selected_);
}

void PhonePreview::SetDisplayLanguage(std::uint8_t languageId) {
  language_ = languageId;
  update();
}

void PhonePreview::SetPhoneModel(const PhoneModel& model) {
  model_ = model;
  updateGeometry();
  // The model's page size can differ, so the page is recomputed as SetMode does.
  SetSelection(selected_);
}

QImage PhonePreview::ModelImage() const {
  ModelScreenInput input;
  input.doc = &menu_.Document();
  input.screen = Screen();
  input.highlighted = selected_;
  // page_ is passed as it is, never -1, so a page turned with Page Up or Page Down stays turned.
  input.page = page_;
  input.idle = ShowsIdle();
  input.language = language_;
  // The callback reads the cache at draw time; a picture not yet loaded comes back as a null
  // image.
  input.picture = [this](const QString& path) { return pictures_.Picture(path); };
  return DrawModelScreen(model_, input);
}

void PhonePreview::Changed() {
  // A selection removed is none until the tree selects another; the folder held stays only
  // while it holds the selection.
  const MenuTree& tree = menu_.Document().Tree;
  // The selection is pruned first, because the held-folder test below reads it.
  if (selected_ && !tree.Contains(selected_)) selected_ = nullptr;
  if (held_ && (!tree.Contains(held_) || !selected_ || selected_->Parent != held_)) held_ = nullptr;
  // Entries may have gone, so the page is pulled back to the last page that still exists.
  // PageCount is at least 1, so page_ stays at 0 or more.
  page_ = std::min(page_, PageCount() - 1);
  update();
}

void PhonePreview::AfterReset() {
  // After a reset no old pointer can be trusted, so all three go back to their starting values.
  selected_ = nullptr;
  held_ = nullptr;
  page_ = 0;
  update();
}

QString PhonePreview::TitleOf(const MenuNode& node) const {
  if (mode_ == Mode::AsPhone) return PhoneTitle(menu_.Document(), node, language_);
  // Other layouts show ItemTitle, and fall back to a name when it is empty.
  const std::string title = ItemTitle(menu_.Document(), node, language_);
  if (!title.empty()) return QString::fromStdString(title);
  // Without a title of its own the phone shows the kind's: its name stands in for it here.
  const MenuTree& tree = menu_.Document().Tree;
  // A softkey falls back to its item's Name, and any other node to its Text.
  if (node.Parent == tree.SoftkeyContainer()) return Latin1(node.Item.Name);
  return Latin1(node.Text);
}

QString PhonePreview::LeftSoftkeyTitle() const {
  const PhoneScreen screen = Screen();
  return screen.leftSoftkey ? TitleOf(*screen.leftSoftkey) : QString();
}

QString PhonePreview::RightSoftkeyTitle() const {
  const PhoneScreen screen = Screen();
  return screen.rightSoftkey ? TitleOf(*screen.rightSoftkey) : QString();
}

QStringList PhonePreview::PageTitles() const {
  const PhoneScreen screen = Screen();
  QStringList titles;
  // The loop runs from the page's first index up to the next page's start or the last entry,
  // whichever comes first; a last page may be short.
  for (int i = page_ * PerPage(); i < int(screen.entries.size()) && i < (page_ + 1) * PerPage();
       ++i)
    titles << TitleOf(*screen.entries[std::size_t(i)]);
  return titles;
}

QPixmap PhonePreview::PictureOf(const MenuNode& node, int size) const {
  const MenuDocument& doc = menu_.Document();
  // The grid shows the static (or animated) icon; a list the list icon first.
  const auto path =
      mode_ == Mode::Grid ? ItemPicture(doc, node, {3, 4, 2}) : ItemPicture(doc, node, {2, 3, 4});
  if (path) {
    const QImage picture = pictures_.Picture(QString::fromStdString(*path));
    if (!picture.isNull())
      return QPixmap::fromImage(
          picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  // With no path, or a picture not loaded yet, the function's icon stands in. A loaded picture
  // keeps its aspect and fits within size x size.
  return FunctionIcon(FunctionOf(doc, node)).pixmap(size, size);
}

QRect PhonePreview::EntryRect(int index) const {
  const QRect screen = ScreenRect();
  if (mode_ == Mode::AsPhone) {
    // The idle screen has no entries to hit; the empty rect contains no point, so EntryAt finds
    // none.
    if (ShowsIdle()) return {};
    const int scale = Scale();
    // The cell is in the model's pixels; it is scaled and offset to match the enlarged image. A
    // cell at (10,20), 50x40, at scale 2 with the screen at (14,14) becomes (34,54), 100x80.
    const QRect cell = ModelEntryRect(model_, ShowsMainMenu(), index);
    return {screen.left() + cell.left() * scale, screen.top() + cell.top() * scale,
            cell.width() * scale, cell.height() * scale};
  }
  const QRect area(screen.left(), screen.top() + kBar, screen.width(), screen.height() - 2 * kBar);
  if (mode_ == Mode::Grid) {
    // Column is index % 3 and row is index / 3; with w = 198/3 = 66 and h = 204/3 = 68, entry 4
    // sits at column 1, row 1.
    const int w = area.width() / kGridColumns, h = area.height() / kGridRows;
    return {area.left() + (index % kGridColumns) * w, area.top() + (index / kGridColumns) * h, w,
            h};
  }
  // List rows stack from the bottom of the header down.
  return {area.left(), area.top() + index * kListRowHeight, area.width(), kListRowHeight};
}

int PhonePreview::EntryAt(const QPoint& at) const {
  // Only cells of entries on this page are tested; the result indexes the folder's whole entry
  // list.
  const int shown = int(PageTitles().size());
  for (int i = 0; i < shown; ++i)
    if (EntryRect(i).contains(at)) return page_ * PerPage() + i;
  return -1;
}

void PhonePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect screen = ScreenRect();
  // The phone's body, then its screen.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 64, 72));
  // The body is a rounded rectangle reaching kBody-2 beyond the screen on each side.
  p.drawRoundedRect(screen.adjusted(-kBody + 2, -kBody + 2, kBody - 2, kBody - 2), 14, 14);
  p.setBrush(QColor(248, 248, 244));
  p.drawRect(screen);

  if (mode_ == Mode::AsPhone) {
    // The model's pixels, enlarged by whole steps: each stays a sharp square.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(screen, ModelImage());
    return;
  }
  const PhoneScreen shown = Screen();
  QFont small = font();
  small.setPixelSize(11);
  QFont bold = small;
  bold.setBold(true);
  // Header: the folder's title and the page.
  const QRect header(screen.left(), screen.top(), screen.width(), kBar);
  p.fillRect(header, QColor(40, 90, 160));
  p.setPen(Qt::white);
  p.setFont(bold);
  QString title = Tr("Menu");
  // The main menu, or no folder, keeps the title "Menu".
  if (shown.folder && shown.folder != menu_.Document().Tree.MenuRoot())
    title = TitleOf(*shown.folder);
  // The title is cut 46 pixels short of the header's width to leave room for the page count on the
  // right.
  p.drawText(header.adjusted(6, 0, -40, 0), Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(title, Qt::ElideRight, header.width() - 46));
  p.setFont(small);
  p.drawText(header.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight,
             QStringLiteral("%1/%2").arg(page_ + 1).arg(PageCount()));

  // The entries of the page.
  const int first = page_ * PerPage();
  for (int i = first; i < int(shown.entries.size()) && i < first + PerPage(); ++i) {
    const MenuNode& node = *shown.entries[std::size_t(i)];
    // EntryRect takes the position within the page, not within the folder.
    const QRect cell = EntryRect(i - first);
    // The highlight compares pointers with the selection, so while the folder itself is selected
    // no entry is highlighted.
    if (&node == selected_) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 210, 120));
      p.drawRoundedRect(cell.adjusted(2, 2, -2, -2), 5, 5);
    }
    p.setPen(QColor(30, 30, 30));
    p.setFont(small);
    const QString text = TitleOf(node);
    if (mode_ == Mode::Grid) {
      const QPixmap picture = PictureOf(node, 32);
      // Grid: a 32-pixel picture 8 pixels below the cell's top, and the label from 44 pixels down.
      p.drawPixmap(cell.center().x() - picture.width() / 2, cell.top() + 8, picture);
      const QRect label(cell.left() + 2, cell.top() + 44, cell.width() - 4, cell.height() - 46);
      p.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                 p.fontMetrics().elidedText(text, Qt::ElideRight, label.width()));
    } else {
      const QPixmap picture = PictureOf(node, 16);
      p.drawPixmap(cell.left() + 6, cell.center().y() - picture.height() / 2, picture);
      p.drawText(cell.adjusted(28, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                 p.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 32));
    }
  }

  // The softkey bar.
  const QRect bar(screen.left(), screen.bottom() - kBar + 1, screen.width(), kBar);
  p.fillRect(bar, QColor(220, 224, 230));
  p.setPen(QColor(20, 20, 20));
  p.setFont(bold);
  // Each softkey title is cut to just under half the bar, so the left and right titles cannot
  // overlap.
  const int half = bar.width() / 2 - 8;
  p.drawText(bar.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(LeftSoftkeyTitle(), Qt::ElideRight, half));
  p.drawText(bar.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight,
             p.fontMetrics().elidedText(RightSoftkeyTitle(), Qt::ElideRight, half));
}

void PhonePreview::mousePressEvent(QMouseEvent* event) {
  const int at = EntryAt(event->position().toPoint());
  // A press outside every entry goes to QWidget as usual.
  if (at < 0) return QWidget::mousePressEvent(event);
  const PhoneScreen screen = Screen();
  // The index comes from the same Screen(), so it is within its entries.
  Choose(screen.entries[std::size_t(at)], screen.folder);
}

void PhonePreview::mouseDoubleClickEvent(QMouseEvent* event) {
  const int at = EntryAt(event->position().toPoint());
  // The first press of a double-click has already chosen the entry; Open then acts only if it is a
  // folder.
  if (at < 0) return;
  Open(Screen().entries[std::size_t(at)]);
}

void PhonePreview::Open(const MenuNode* node) {
  // A folder opens: its first item is selected, so the screen shows the folder's items.
  if (node->HasChildren()) Choose(node->Children.front().get(), node);
}

void PhonePreview::TurnPage(int by) {
  // The page turns without touching the selection; the next SetSelection works the page out again.
  page_ = std::clamp(page_ + by, 0, PageCount() - 1);
  update();
}

void PhonePreview::keyPressEvent(QKeyEvent* event) {
  // The keys move through the entries as the phone's joystick does: a step in the grid or
  // the list, Enter into a folder, Backspace back out of it.
  const PhoneScreen screen = Screen();
  const int count = int(screen.entries.size());
  const auto at = std::find(screen.entries.begin(), screen.entries.end(), selected_);
  // current is -1 when the selection is not among the shown entries.
  int current = at == screen.entries.end() ? -1 : int(at - screen.entries.begin());
  // "As the phone" highlights the first entry while the selection is the folder itself: the
  // keys start from there too.
  if (mode_ == Mode::AsPhone && current < 0 && count > 0 && !ShowsIdle()) current = 0;
  // Up and Down move by kGridColumns in any grid layout and by one row in a list.
  const bool grid = mode_ == Mode::Grid || (mode_ == Mode::AsPhone && ShowsMainMenu() &&
                                            model_.mainMenu != MenuStyle::List);
  const int row = grid ? kGridColumns : 1;
  auto go = [&](int to) {
    // Moves are clamped to the entries: with 7 entries and current 5, Down in a grid asks for 8
    // and gets 6. With no entries nothing happens.
    if (count > 0) Choose(screen.entries[std::size_t(std::clamp(to, 0, count - 1))], screen.folder);
  };
  switch (event->key()) {
    case Qt::Key_PageDown:
      TurnPage(1);
      break;
    case Qt::Key_PageUp:
      TurnPage(-1);
      break;
    case Qt::Key_Right:
      go(current + 1);
      break;
    case Qt::Key_Left:
      // From no entry, Left goes to the first entry, as Right does by -1 + 1.
      go(current < 0 ? 0 : current - 1);
      break;
    case Qt::Key_Down:
      go(current < 0 ? 0 : current + row);
      break;
    case Qt::Key_Up:
      go(current < 0 ? 0 : current - row);
      break;
    case Qt::Key_Home:
      go(0);
      break;
    case Qt::Key_End:
      go(count - 1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (current >= 0) Open(screen.entries[std::size_t(current)]);
      break;
    case Qt::Key_Backspace:
      if (screen.folder && screen.folder != menu_.Document().Tree.MenuRoot())
        Choose(screen.folder, screen.folder->Parent);
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace trellune::ui
