/*
 * Builds and reads the clipboard and drag payloads. ItemMimeData puts the subtree's JSON under the
 * item format and an indented outline as plain text. SubtreeOfMimeData parses that JSON back
 * against a target document, and KindDragData packs a kind's name together with the window's
 * token.
 */
#include "tree/item_mime.h"

#include <QMimeData>
#include <functional>

#include "common/qt_text.h"
#include "mma/item_view.h"
#include "mma/menu_json.h"

namespace trellune::ui {

QString ItemOutline(const MenuDocument& doc, const MenuNode& node) {
  QString text;
  // A std::function is used so the lambda can call itself for each child; depth grows by one for
  // each level, giving two more spaces of indent.
  std::function<void(const MenuNode&, int)> line = [&](const MenuNode& n, int depth) {
    text += QString(depth * 2, QLatin1Char(' ')) + Latin1(n.Text);
    const std::string title = ItemTitle(doc, n, 1);
    const std::string function = ItemFunctionText(doc, n, 1);
    // The title field is written whenever either text exists, even when it is empty, so the
    // function always sits in the third column. For example, no title and a function of Call 123
    // give the node text, two tabs, and then Call 123.
    if (!title.empty() || !function.empty())
      text += QLatin1Char('\t') + QString::fromStdString(title);
    if (!function.empty()) text += QLatin1Char('\t') + QString::fromStdString(function);
    text += QLatin1Char('\n');
    for (const auto& child : n.Children) line(*child, depth + 1);
  };
  line(node, 0);
  return text;
}

QMimeData* ItemMimeData(const MenuDocument& doc, const MenuNode& node) {
  auto* data = new QMimeData;
  // The JSON goes under the item format, which is what HoldsItem and the drop code look for.
  data->setData(QString::fromLatin1(kItemMime),
                QByteArray::fromStdString(SubtreeToJson(doc, node).dump()));
  data->setText(ItemOutline(doc, node));
  return data;
}

bool HoldsItem(const QMimeData* data) {
  return data && data->hasFormat(QString::fromLatin1(kItemMime));
}

Subtree SubtreeOfMimeData(const QMimeData& data, const MenuDocument& doc) {
  const QByteArray json = data.data(QString::fromLatin1(kItemMime));
  // The string_view borrows json's bytes, which stay alive until the parse returns.
  return SubtreeFromJson(ParseMenuJson(std::string_view(json.constData(), json.size())), doc);
}

QMimeData* KindDragData(const QString& kindName, const QByteArray& token) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kKindMime), kindName.toUtf8());
  data->setData(QString::fromLatin1(kDragSourceMime), token);
  return data;
}

}  // namespace trellune::ui
