/*
 * Paints how a phone model would show the menu, as a QImage of the model's screen size: the idle
 * screen with its softkeys and joystick shortcuts, or one page of a folder as list rows or, in a
 * main menu whose style is not List, a 3 by 3 grid. A header bar and a softkey bar frame every
 * menu page. The layout functions (EntriesPerPage, ModelEntryRect, ModelIconRect) build on
 * BarHeight and ListRowHeight and are the same geometry DrawModelScreen paints with. Titles are
 * cut at the model's title width with no ellipsis.
 */
#include "preview/model_screen.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "common/qt_text.h"
#include "tree/item_icons.h"

namespace trellune::ui {
namespace {

constexpr int kGridColumns = 3;
constexpr int kGridRows = 3;

const QColor kScreen(250, 250, 246);
const QColor kBar(40, 90, 160);
const QColor kSoftkeys(220, 224, 230);
const QColor kHighlight(255, 206, 110);
const QColor kInk(25, 25, 25);

QFont ScreenFont(int pixels, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Sizes below 6 pixels are raised to 6.
  font.setPixelSize(std::max(6, pixels));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// The longest beginning of `text` that fits `width` pixels: the phone cuts a title there,
// with no ellipsis.
QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  // Scans prefixes from one character up and stops at the first one too wide; when even one
  // character does not fit, the result is empty.
  if (metrics.horizontalAdvance(text) <= width) return text;
  int fits = 0;
  for (int n = 1; n <= text.size(); ++n) {
    if (metrics.horizontalAdvance(text.left(n)) > width) break;
    fits = n;
  }
  return text.left(fits);
}

// A models' file may give a font too large for its screen: the bars then take no more than a
// quarter of it each, and the rows what is left.
int BarHeight(const PhoneModel& model) {
  // For example titleFontPixels 12 on a 220-pixel-high screen: min(20, 55) = 20.
  return std::max(1, std::min(model.titleFontPixels + 8, model.screenHeight / 4));
}

int ListRowHeight(const PhoneModel& model) {
  // With the same model: min(22, 220 - 40) = 22.
  return std::max(1,
                  std::min(model.titleFontPixels + 10, model.screenHeight - 2 * BarHeight(model)));
}

// The item's picture in a square slot of `size` pixels: the phone's own, else the badge of its
// kind of function. A picture larger than the slot is drawn smaller and marked: the phone
// would show it cut or not at all.
void DrawPicture(QPainter& p, const ModelScreenInput& input, const MenuNode& node, bool list,
                 const QRect& slot) {
  const MenuDocument& doc = *input.doc;
  // The candidate pictures are tried in a different order for a list row than for a grid cell.
  const auto path = list ? ItemPicture(doc, node, {2, 3, 4}) : ItemPicture(doc, node, {3, 4, 2});
  QImage picture;
  if (path && input.picture) picture = input.picture(QString::fromStdString(*path));
  if (picture.isNull()) {
    p.drawPixmap(slot, FunctionIcon(FunctionOf(doc, node)).pixmap(slot.size()));
    return;
  }
  const bool larger = picture.width() > slot.width() || picture.height() > slot.height();
  const QImage shown =
      larger ? picture.scaled(slot.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation) : picture;
  // Centred in the slot, shifted one pixel right and down.
  p.drawImage(slot.center().x() - shown.width() / 2 + 1, slot.center().y() - shown.height() / 2 + 1,
              shown);
  if (!larger) return;
  // A 24-pixel slot gives a mark of 8; it is never smaller than 7 and sits at the slot's top right
  // corner, reaching slightly past it.
  const int mark = std::max(7, slot.width() / 3);
  const QRect corner(slot.right() - mark + 2, slot.top() - 1, mark, mark);
  QPainterPath triangle;
  triangle.moveTo(corner.center().x(), corner.top());
  triangle.lineTo(corner.right(), corner.bottom());
  triangle.lineTo(corner.left(), corner.bottom());
  triangle.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(215, 40, 30));
  p.drawPath(triangle);
  p.setPen(Qt::white);
  p.setFont(ScreenFont(mark - 2, true));
  p.drawText(corner.adjusted(0, 1, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
}

void DrawBar(QPainter& p, const QRect& bar, const QColor& fill, const QColor& ink,
             const QString& left, const QString& right, const QString& middle,
             const PhoneModel& model) {
  p.fillRect(bar, fill);
  p.setPen(ink);
  p.setFont(ScreenFont(model.titleFontPixels, true));
  const QFontMetrics metrics = p.fontMetrics();
  // Left and right texts get half the bar each, less 4 pixels; the middle text is left-aligned and
  // cut to the title width.
  const int half = bar.width() / 2 - 4;
  // Texts are skipped when null, not when empty, so QString() leaves that place blank.
  if (!middle.isNull())
    p.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               CutToWidth(middle, metrics, std::min(model.titleWidth, bar.width() - 8)));
  if (!left.isNull())
    p.drawText(bar.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               CutToWidth(left, metrics, half));
  if (!right.isNull())
    p.drawText(bar.adjusted(0, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
               CutToWidth(right, metrics, half));
}

void DrawIdle(QPainter& p, const PhoneModel& model, const ModelScreenInput& input) {
  const QRect screen(0, 0, model.screenWidth, model.screenHeight);
  QLinearGradient sky(screen.topLeft(), screen.bottomLeft());
  sky.setColorAt(0, QColor(70, 120, 190));
  sky.setColorAt(1, QColor(20, 40, 80));
  p.fillRect(screen, sky);
  const int bar = BarHeight(model);
  p.setPen(Qt::white);
  p.setFont(ScreenFont(model.titleFontPixels, true));
  p.drawText(QRect(0, 0, screen.width() - 4, bar), Qt::AlignVCenter | Qt::AlignRight,
             QStringLiteral("12:00"));
  // Signal strength, as the idle screen's corner has it.
  for (int i = 0; i < 4; ++i)
    p.fillRect(QRect(4 + i * 4, bar - 5 - i * 2, 3, 2 + i * 2), Qt::white);
  const MenuNode* softkeys = input.doc->Tree.SoftkeyContainer();
  // The softkey container's children in order: 0 and 1 are the softkeys, 2 to 6 the five keys
  // below.
  auto title = [&](std::size_t index) {
    return softkeys && index < softkeys->Children.size()
               ? PhoneTitle(*input.doc, *softkeys->Children[index], input.language)
               : QString();
  };
  // The joystick's four ways and the smart key: what each opens from the idle screen.
  static const char* const kKeys[] = {"\u25B2", "\u25BC", "\u25C0", "\u25B6", "\u25CF"};
  // Five lines between the bars; on a small screen they close up rather than run under the
  // softkeys.
  const int room = screen.height() - 2 * bar;
  // With bars of 20 on a 220-pixel screen: room 180, row min(22, 36) = 22, and the lines start at
  // 20 + (180 - 110) / 2 = 55.
  const int row = std::min(ListRowHeight(model), room / 5);
  const int top = bar + (room - 5 * row) / 2;
  p.setFont(ScreenFont(model.titleFontPixels));
  const QFontMetrics metrics = p.fontMetrics();
  // The title column begins after the widest arrow and a space.
  const int keyWidth = metrics.horizontalAdvance(QStringLiteral("\u25B6 "));
  for (std::size_t i = 0; i < 5; ++i) {
    const QRect line(6, top + int(i) * row, screen.width() - 12, row);
    p.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(kKeys[i]));
    p.drawText(
        line.adjusted(keyWidth + 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
        CutToWidth(title(i + 2), metrics, std::min(model.titleWidth, line.width() - keyWidth - 2)));
  }
  DrawBar(p, QRect(0, screen.height() - bar, screen.width(), bar), QColor(0, 0, 0, 120), Qt::white,
          title(0), title(1), QString(), model);
}

}  // namespace

PhoneModel UsualPhoneModel(const PhoneModels& models) {
  // E398 when the models have it, else the first model given, else the first built-in model.
  if (const PhoneModel* row = FindPhoneModel(models, "E398")) return *row;
  return models.models.empty() ? BuiltinPhoneModels().front() : models.models.front();
}

QString PhoneTitle(const MenuDocument& doc, const MenuNode& node, std::uint8_t language) {
  const std::string title = ItemTitle(doc, node, language);
  if (!title.empty()) return QString::fromStdString(title);
  // Without a title of its own the phone shows its kind's; a custom item has none to show.
  if (node.Item.Name.starts_with('~')) return QString();
  return Latin1(node.Item.Name);
}

int EntriesPerPage(const PhoneModel& model, bool mainMenu) {
  // The grid pages nine entries whatever the screen size.
  if (mainMenu && model.mainMenu != MenuStyle::List) return kGridColumns * kGridRows;
  // (220 - 40) / 22 = 8 rows with the example model; at least one.
  return std::max(1, (model.screenHeight - 2 * BarHeight(model)) / ListRowHeight(model));
}

QRect ModelEntryRect(const PhoneModel& model, bool mainMenu, int index) {
  const int bar = BarHeight(model);
  const QRect area(0, bar, model.screenWidth, model.screenHeight - 2 * bar);
  if (mainMenu && model.mainMenu != MenuStyle::List) {
    // On a 176 by 180 area the cells are 58 by 60, and index 4 lands at (58, 80).
    const int w = area.width() / kGridColumns, h = area.height() / kGridRows;
    return {area.left() + (index % kGridColumns) * w, area.top() + (index / kGridColumns) * h, w,
            h};
  }
  const int h = ListRowHeight(model);
  return {area.left(), area.top() + index * h, area.width(), h};
}

QRect ModelIconRect(const PhoneModel& model, bool mainMenu, int index) {
  const QRect cell = ModelEntryRect(model, mainMenu, index);
  if (mainMenu && model.mainMenu != MenuStyle::List) {
    // Not larger than the model's icon size or the cell less 2 pixels each way.
    const int icon = std::max(1, std::min({model.iconSize, cell.width() - 2, cell.height() - 2}));
    const int label =
        model.mainMenu == MenuStyle::GridWithLabels ? QFontMetrics(TitleFont(model)).height() : 0;
    // The icon and, for GridWithLabels, one line of title below it are centred together, the icon
    // at least 1 pixel below the cell's top.
    const int top = cell.top() + std::max(1, (cell.height() - icon - label) / 2);
    return {cell.center().x() - icon / 2, top, icon, icon};
  }
  // In a list the icon follows the font, 4 pixels larger, but stays 4 pixels shorter than the row,
  // 3 pixels from its left edge.
  const int icon = std::max(1, std::min(cell.height() - 4, model.titleFontPixels + 4));
  return {cell.left() + 3, cell.center().y() - icon / 2, icon, icon};
}

QFont TitleFont(const PhoneModel& model) {
  return ScreenFont(model.titleFontPixels);
}

QString CutTitle(const PhoneModel& model, const QString& title) {
  return CutToWidth(title, QFontMetrics(TitleFont(model)), model.titleWidth);
}

QImage DrawModelScreen(const PhoneModel& model, const ModelScreenInput& input) {
  QImage image(model.screenWidth, model.screenHeight, QImage::Format_RGB32);
  image.fill(kScreen);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Without a document the image is the blank screen colour.
  if (!input.doc) return image;
  if (input.idle) {
    DrawIdle(p, model, input);
    return image;
  }
  const MenuDocument& doc = *input.doc;
  const std::vector<const MenuNode*>& entries = input.screen.entries;
  // A null folder counts as the main menu, so every other case has a folder whose title the header
  // can show.
  const bool mainMenu = !input.screen.folder || input.screen.folder == doc.Tree.MenuRoot();
  const bool grid = mainMenu && model.mainMenu != MenuStyle::List;
  const bool labels = grid && model.mainMenu == MenuStyle::GridWithLabels;
  const auto found = std::find(entries.begin(), entries.end(), input.highlighted);
  // -1 for an empty page; a highlighted node not among the entries falls back to the first one.
  const int highlighted = entries.empty()          ? -1
                          : found == entries.end() ? 0
                                                   : int(found - entries.begin());
  const int perPage = EntriesPerPage(model, mainMenu);
  // A given page wins; otherwise the page holding the highlight, e.g. highlighted 10 with 8 per
  // page starts at 8.
  const int first = input.page >= 0   ? input.page * perPage
                    : highlighted < 0 ? 0
                                      : highlighted / perPage * perPage;

  const int bar = BarHeight(model);
  const QRect header(0, 0, model.screenWidth, bar);
  // The header: the highlighted item's title where the model shows it there, else the
  // folder's.
  QString heading;
  // A grid without labels shows the highlighted entry's title in the header, as no cell carries
  // text.
  if (grid && !labels)
    heading = highlighted >= 0 ? PhoneTitle(doc, *entries[std::size_t(highlighted)], input.language)
                               : QString();
  else
    heading = mainMenu ? Tr("Menu") : PhoneTitle(doc, *input.screen.folder, input.language);
  DrawBar(p, header, kBar, Qt::white, QString(), QString(), heading, model);

  p.setFont(TitleFont(model));
  const QFontMetrics metrics = p.fontMetrics();
  for (int i = first; i < int(entries.size()) && i < first + perPage; ++i) {
    const MenuNode& node = *entries[std::size_t(i)];
    // Cells are indexed within the page, so the page's first entry takes the top cell.
    const QRect cell = ModelEntryRect(model, mainMenu, i - first);
    if (i == highlighted) {
      p.setPen(Qt::NoPen);
      p.setBrush(kHighlight);
      p.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 4, 4);
    }
    const QRect slot = ModelIconRect(model, mainMenu, i - first);
    DrawPicture(p, input, node, !grid, slot);
    p.setPen(kInk);
    p.setFont(TitleFont(model));
    const QString title = PhoneTitle(doc, node, input.language);
    if (labels) {
      p.drawText(QRect(cell.left(), slot.bottom() + 1, cell.width(), metrics.height()),
                 Qt::AlignCenter,
                 CutToWidth(title, metrics, std::min(model.titleWidth, cell.width() - 2)));
    } else if (!grid) {
      // List text starts 6 pixels right of the icon slot, as an offset into the cell.
      const int textLeft = slot.right() + 6 - cell.left();
      p.drawText(
          cell.adjusted(textLeft, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
          CutToWidth(title, metrics, std::min(model.titleWidth, cell.width() - textLeft - 2)));
    }
  }
  // Inside a menu the softkeys are the menu's own.
  DrawBar(p, QRect(0, model.screenHeight - bar, model.screenWidth, bar), kSoftkeys, kInk,
          Tr("Select"), Tr("Back"), QString(), model);
  return image;
}

}  // namespace trellune::ui
