/*
 * Draws the tree's function icons at run time. Most function kinds get a rounded coloured badge
 * with a white letter, items without a function get a grey picture of menu lines, and folders get
 * the style's folder icon. FunctionIcon builds the whole table once, on its first call, and
 * returns icons from that table afterwards.
 */
#include "tree/item_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <array>

namespace trellune::ui {
namespace {

// A rounded badge with a letter: distinct at 16 pixels, in any style.
QIcon Badge(QChar letter, QColor color) {
  // The icon is drawn at 32 pixels so that it stays sharp when a view scales it down to 16.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRoundedRect(QRectF(2, 2, 28, 28), 7, 7);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(20);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QString(letter));
  return QIcon(pixmap);
}

// An item with no function of its own: a menu line, not a box that could pass for a check box.
QIcon Plain() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(110, 125, 145));
  p.drawRoundedRect(QRectF(3, 5, 26, 22), 5, 5);
  p.setBrush(Qt::white);
  // Three white bars are drawn; the last one, at y 20, is 10 wide instead of 16, like the short
  // last line of a paragraph.
  for (int y : {10, 15, 20}) p.drawRoundedRect(QRectF(8, y, y == 20 ? 10 : 16, 2.5), 1, 1);
  return QIcon(pixmap);
}

}  // namespace

QIcon FunctionIcon(ItemFunctionKind kind) {
  // The table is built on the first call, which needs the QApplication to exist already for
  // style() and the pixmaps. Its nine slots are indexed by the kind's enum value.
  static const std::array<QIcon, 9> icons = [] {
    std::array<QIcon, 9> made;
    made[std::size_t(ItemFunctionKind::None)] = Plain();
    // Folders take the platform style's own folder icon, so they match the folder icons elsewhere
    // in that style.
    made[std::size_t(ItemFunctionKind::Folder)] =
        QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    made[std::size_t(ItemFunctionKind::Url)] = Badge(QLatin1Char('W'), QColor(30, 110, 200));
    made[std::size_t(ItemFunctionKind::Midlet)] = Badge(QLatin1Char('J'), QColor(220, 120, 20));
    made[std::size_t(ItemFunctionKind::SendEvent)] = Badge(QLatin1Char('E'), QColor(120, 60, 170));
    made[std::size_t(ItemFunctionKind::Shortcut)] = Badge(QLatin1Char('S'), QColor(40, 150, 80));
    made[std::size_t(ItemFunctionKind::Call)] = Badge(QLatin1Char('C'), QColor(200, 50, 50));
    made[std::size_t(ItemFunctionKind::Send)] = Badge(QLatin1Char('M'), QColor(200, 50, 120));
    made[std::size_t(ItemFunctionKind::ShowText)] = Badge(QLatin1Char('T'), QColor(90, 90, 90));
    return made;
  }();
  return icons[std::size_t(kind)];
}

}  // namespace trellune::ui
