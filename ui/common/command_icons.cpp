#include "common/command_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>
#include <QWidget>

namespace trellune::ui {
namespace {

const QColor kBlue(52, 101, 164);
const QColor kGreen(78, 154, 6);
const QColor kOrange(206, 92, 0);
const QColor kPhone(85, 93, 104);

QPen Stroke(const QColor& color, qreal width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A filled arrow head with its tip at `tip`, pointing along `angle` degrees (0 = right,
// 90 = down), `length` long.
void Head(QPainter& p, QPointF tip, qreal angle, const QColor& color, qreal length = 6) {
  QPainterPath head;
  head.moveTo(0, 0);
  head.lineTo(-length, -length * 0.75);
  head.lineTo(-length, length * 0.75);
  head.closeSubpath();
  QTransform t;
  t.translate(tip.x(), tip.y());
  t.rotate(angle);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(t.map(head));
}

// A turning arrow: from the lower right, up and over to the left (Undo); mirrored for Redo.
void Turn(QPainter& p, bool mirrored) {
  if (mirrored) {
    p.translate(24, 0);
    p.scale(-1, 1);
  }
  QPainterPath arc;
  arc.moveTo(19, 20);
  arc.cubicTo(21, 11, 15, 7.5, 8, 8);
  p.setPen(Stroke(kBlue, 2.8));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
  Head(p, QPointF(2.5, 8), 180, kBlue);
}

// A phone on the left half: its body, screen and keys.
void Phone(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kPhone);
  p.drawRoundedRect(QRectF(2, 2, 10, 20), 2.2, 2.2);
  p.setBrush(QColor(207, 227, 245));
  p.drawRect(QRectF(3.8, 4.2, 6.4, 7));
  p.setBrush(QColor(210, 214, 220));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) p.drawRect(QRectF(4 + col * 2.2, 13.2 + row * 2.6, 1.5, 1.5));
}

void Draw(QPainter& p, CommandPicture picture) {
  switch (picture) {
    case CommandPicture::Undo:
    case CommandPicture::Redo:
      Turn(p, picture == CommandPicture::Redo);
      return;
    case CommandPicture::ReadPhone:  // the menu comes down from the phone
      Phone(p);
      p.setPen(Stroke(kGreen, 2.8));
      p.drawLine(QPointF(18, 3), QPointF(18, 15));
      Head(p, QPointF(18, 22), 90, kGreen);
      return;
    case CommandPicture::WritePhone:  // the menu goes up to the phone
      Phone(p);
      p.setPen(Stroke(kOrange, 2.8));
      p.drawLine(QPointF(18, 21), QPointF(18, 9));
      Head(p, QPointF(18, 2), 270, kOrange);
      return;
    case CommandPicture::RestartPhone: {  // a circle arrow beside the phone
      Phone(p);
      // From the top, round by the left and the bottom, up again at the right.
      const QRectF round(13.2, 8, 8.6, 8.6);
      QPainterPath circle;
      circle.arcMoveTo(round, 90);
      circle.arcTo(round, 90, 265);
      p.setPen(Stroke(kBlue, 2.2));
      p.setBrush(Qt::NoBrush);
      p.drawPath(circle);
      Head(p, QPointF(round.right(), round.center().y() - 4.2), 270, kBlue, 4.5);
      return;
    }
    case CommandPicture::ConnectPhone:  // a plug on its cable
      Phone(p);
      p.setPen(Stroke(kPhone, 2.2));
      p.setBrush(Qt::NoBrush);
      p.drawLine(QPointF(12, 17), QPointF(15, 17));
      p.setPen(Qt::NoPen);
      p.setBrush(kPhone);
      p.drawRoundedRect(QRectF(15, 13, 5, 8), 1.2, 1.2);
      p.setPen(Stroke(kPhone, 1.6));
      p.drawLine(QPointF(20, 15), QPointF(23, 15));
      p.drawLine(QPointF(20, 19), QPointF(23, 19));
      return;
  }
}

}  // namespace

QIcon DrawnCommandIcon(CommandPicture picture) {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    Draw(p, picture);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon CommandIcon(const char* themeName, CommandPicture fallback) {
  const QString name = QString::fromLatin1(themeName);
  return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : DrawnCommandIcon(fallback);
}

QIcon ThemeIcon(const QWidget& widget, const char* name, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QString::fromLatin1(name), widget.style()->standardIcon(fallback));
}

}  // namespace trellune::ui
