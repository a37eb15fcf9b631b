/*
 * Shows the editor's menu tree to Qt views as a three-column item model, and keeps the views in
 * step by listening to the editor's insert, remove, move, change and reset notices. Each index
 * carries the MenuNode pointer itself, so rows are found in the tree and never copied. Cells take
 * their data from the document's summaries, the picture cache and the stock marks, and each of
 * these can ask for rows to be redrawn. Drag and drop pack items with ItemMimeData plus a token
 * for each model, so a drop back into the same model moves the node, while one from elsewhere
 * pastes a copy.
 */
#include "tree/menu_tree_model.h"

#include <QMimeData>
#include <QUuid>

#include "common/field_texts.h"
#include "common/picture_cache.h"
#include "common/qt_text.h"
#include "document/open_menu.h"
#include "mma/item_summary.h"
#include "mma/item_view.h"
#include "mma/menu_json.h"
#include "stock/stock_marks.h"
#include "tree/item_icons.h"

namespace trellune::ui {

// The token is a fresh UUID for each model, so drags from different windows carry different marks
// for IsOwn to tell apart.
MenuTreeModel::MenuTreeModel(OpenMenu& menu, QObject* parent)
    : QAbstractItemModel(parent),
      menu_(menu),
      editor_(menu.Editor()),
      token_(QUuid::createUuid().toByteArray(QUuid::WithoutBraces)) {
  // The model listens from construction onward; the destructor removes the listener again.
  editor_.AddListener(this);
}

MenuTreeModel::~MenuTreeModel() {
  editor_.RemoveListener(this);
}

const MenuNode* MenuTreeModel::NodeOf(const QModelIndex& index) {
  // The internal pointer is the node that createIndex stored; an invalid index, which is the
  // invisible root, maps to null.
  return index.isValid() ? static_cast<const MenuNode*>(index.internalPointer()) : nullptr;
}

QModelIndex MenuTreeModel::IndexOf(const MenuNode* node) const {
  // A node that is not in the tree, such as one already removed, gives an invalid index rather
  // than a stale one.
  if (!node || !editor_.Tree().Contains(node)) return {};
  // The row is the node's place among its siblings as the tree counts it; column 0 is enough,
  // since the index only stands for the row.
  return createIndex(int(editor_.Tree().IndexOf(node)), 0, const_cast<MenuNode*>(node));
}

QModelIndex MenuTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= kColumnCount || row < 0) return {};
  // This is a valid parent's children, or for the invisible root the tree's top nodes; row 2 under
  // the root, for example, is the third top node.
  const NodeList& run = parent.isValid() ? NodeOf(parent)->Children : editor_.Tree().TopNodes();
  if (std::size_t(row) >= run.size()) return {};
  return createIndex(row, column, run[std::size_t(row)].get());
}

QModelIndex MenuTreeModel::parent(const QModelIndex& child) const {
  const MenuNode* node = NodeOf(child);
  // The parent's row comes through IndexOf, from the parent's place among its own siblings.
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int MenuTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children, which is the shape Qt's tree views expect.
  if (parent.column() > 0) return 0;
  return int(parent.isValid() ? NodeOf(parent)->Children.size() : editor_.Tree().TopNodes().size());
}

int MenuTreeModel::columnCount(const QModelIndex&) const {
  return kColumnCount;
}

void MenuTreeModel::SetDisplayLanguage(std::uint8_t languageId) {
  // If the language is the same, nothing is redrawn. Otherwise every row is reported as changed,
  // since titles and functions are shown in the display language.
  if (languageId == language_) return;
  language_ = languageId;
  editor_.Tree().ForEach([this](MenuNode& node) { RowChanged(node); });
}

void MenuTreeModel::SetPictures(PictureCache* pictures) {
  pictures_ = pictures;
  // PictureLoaded redraws the rows that use a picture once the cache reports it.
  if (pictures_) connect(pictures_, &PictureCache::Loaded, this, &MenuTreeModel::PictureLoaded);
}

void MenuTreeModel::SetStockMarks(const StockMarks* marks) {
  stockMarks_ = marks;
  if (!stockMarks_) return;
  // After each comparison every row is reported as changed, because the tints, tooltips and
  // accessible texts all follow the marks.
  connect(stockMarks_, &StockMarks::Updated, this,
          [this] { editor_.Tree().ForEach([this](MenuNode& node) { RowChanged(node); }); });
}

QStringList MenuTreeModel::StockLines(const MenuNode& node) const {
  QStringList lines;
  const StockMark* mark = stockMarks_ ? stockMarks_->MarkOf(&node) : nullptr;
  // With no mark, the item is as stock has it or there is no stock menu, and the list stays empty.
  if (!mark) return lines;
  lines << Tr("Changed from stock:");
  if (mark->added) lines << Tr("Not in the stock menu");
  if (mark->moved)
    lines << Tr("Moved from %1 (place %2)").arg(ShownPath(mark->fromFolder)).arg(mark->fromPlace);
  for (const FieldChange& f : mark->fields) lines << FieldChangeText(f);
  return lines;
}

QVariant MenuTreeModel::Decoration(const MenuNode& node) const {
  const MenuDocument& doc = editor_.Document();
  // The list icon is the one the phone draws this small.
  if (pictures_)
    if (const auto path = ItemPicture(doc, node, {2, 3, 4})) {
      const QString phonePath = QString::fromStdString(*path);
      if (auto made = icons_.constFind(phonePath); made != icons_.constEnd()) return *made;
      const QImage picture = pictures_->Picture(phonePath);
      // A null image leaves nothing cached, so the next call asks the cache again; until then the
      // function icon is shown.
      if (!picture.isNull())
        return *icons_.insert(
            phonePath, QIcon(QPixmap::fromImage(
                           picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
    }
  // The two fixed nodes always show a folder, whatever their function.
  if (&node == editor_.Tree().SoftkeyContainer() || &node == editor_.Tree().MenuRoot())
    return FunctionIcon(ItemFunctionKind::Folder);
  return FunctionIcon(FunctionOf(doc, node));
}

QVariant MenuTreeModel::data(const QModelIndex& index, int role) const {
  const MenuNode* node = NodeOf(index);
  if (!node) return {};
  const MenuDocument& doc = editor_.Document();
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kItemColumn:
          // Node texts are kind names (8-bit, one character a byte) with their prefixes; the
          // two fixed nodes' names are the window's own words.
          if (node == doc.Tree.SoftkeyContainer() || node == doc.Tree.MenuRoot())
            return Tr(node->Text.c_str());
          return Latin1(node->Text);
        case kTitleColumn:
          return QString::fromStdString(ItemTitle(doc, *node, language_));
        default: {
          // A URL may run to 255 characters: the column shows its start (the tooltip the
          // whole), which also spares the view measuring text it would cut anyway.
          const ItemFunctionWords words = ItemFunctionParts(doc, *node, language_);
          if (words.label.empty()) return QString();
          // The label is translated and the value is shown as it is, joined by one space.
          QString text =
              Tr(words.label.c_str()) + QLatin1Char(' ') + QString::fromStdString(words.value);
          // Text longer than kShownFunction is cut to kShownFunction minus one characters plus an
          // ellipsis, so the shown text is exactly kShownFunction long.
          if (text.size() > kShownFunction) text = text.left(kShownFunction - 1) + QChar(0x2026);
          return text;
        }
      }
    case Qt::DecorationRole:
      return index.column() == kItemColumn ? Decoration(*node) : QVariant();
    case Qt::ToolTipRole: {
      QStringList lines;
      for (const std::string& line : ItemSummary(doc, *node))
        if (!line.empty() && line != "Item summary:") lines << Tr(line.c_str());
      if (const QStringList stock = StockLines(*node); !stock.isEmpty()) {
        // A blank line separates the summary from the stock lines, but only when both are present.
        if (!lines.isEmpty()) lines << QString();
        lines << stock;
      }
      return lines.isEmpty() ? QVariant() : QVariant(lines.join(QLatin1Char('\n')));
    }
    case Qt::BackgroundRole: {
      // Items that differ from stock stand out by a light tint: green added, blue moved,
      // amber changed (a moved item that changed too counts as changed).
      const StockMark* mark = stockMarks_ ? stockMarks_->MarkOf(node) : nullptr;
      if (!mark) return {};
      // Tests run in this order: added first, then changed fields, and blue is left for an item
      // whose only difference is a move.
      if (mark->added) return QColor(214, 240, 214);
      if (!mark->fields.empty()) return QColor(252, 236, 200);
      return QColor(214, 228, 248);
    }
    case Qt::AccessibleDescriptionRole: {
      // What the tint shows, for those who do not see it (a screen reader says it).
      const QStringList stock = StockLines(*node);
      return stock.isEmpty() ? QVariant() : QVariant(stock.join(QLatin1Char('\n')));
    }
    case Qt::ForegroundRole:
      // Dark text on the light tints, whatever the palette.
      return stockMarks_ && stockMarks_->MarkOf(node) ? QVariant(QColor(Qt::black)) : QVariant();
    default:
      return {};
  }
}

QVariant MenuTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kItemColumn:
      return Tr("Item");
    case kTitleColumn:
      return Tr("Title");
    case kFunctionColumn:
      return Tr("Function");
    default:
      return {};
  }
}

void MenuTreeModel::RowChanged(const MenuNode& node) {
  const QModelIndex at = IndexOf(&node);
  // The range runs from the row's first column to its last, so every column is redrawn.
  Q_EMIT dataChanged(at, at.siblingAtColumn(kColumnCount - 1));
}

void MenuTreeModel::PictureLoaded(const QString& path) {
  // Every node is checked, because several items can share one picture path.
  icons_.remove(path);  // loaded anew, or forgotten
  const std::string wanted = path.toStdString();
  editor_.Tree().ForEach([&](MenuNode& node) {
    // The optional path is compared with the string, so a node without a picture never matches.
    if (ItemPicture(editor_.Document(), node, {2, 3, 4}) == wanted) RowChanged(node);
  });
}

Qt::ItemFlags MenuTreeModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractItemModel::flags(index);
  const MenuNode* node = NodeOf(index);
  // Qt's views drop onto drop-enabled items only, and beside the items of a drop-enabled
  // parent: every node but the fixed ones has a folder for its parent.
  if (node && editor_.DropOnto(node).placement == PastePlacement::LastSubitem)
    flags |= Qt::ItemIsDropEnabled;
  if (node && editor_.CanDrag(node)) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

// --- drag and drop ---

QStringList MenuTreeModel::mimeTypes() const {
  // The drag-source format is not listed here; it only travels alongside an item or kind and says
  // whose it is.
  return {QString::fromLatin1(kItemMime), QString::fromLatin1(kKindMime)};
}

QMimeData* MenuTreeModel::mimeData(const QModelIndexList& indexes) const {
  // Only the first index is dragged.
  const MenuNode* node = indexes.isEmpty() ? nullptr : NodeOf(indexes.front());
  if (!node || !editor_.CanDrag(node)) return nullptr;
  // The node is remembered because a drop back into this model moves it by pointer, which the
  // payload cannot say.
  dragged_ = node;
  QMimeData* data = ItemMimeData(editor_.Document(), *node);
  // The token marks the payload as this model's, which IsOwn checks when it is dropped.
  data->setData(QString::fromLatin1(kDragSourceMime), token_);
  return data;
}

Qt::DropActions MenuTreeModel::supportedDropActions() const {
  // Move covers this model's own items; Copy covers items and kinds that come from elsewhere.
  return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions MenuTreeModel::supportedDragActions() const {
  // Drags from here offer Move only; other windows still copy them in, because they go by the
  // token, not by the action.
  return Qt::MoveAction;
}

bool MenuTreeModel::IsOwn(const QMimeData* data) const {
  // A missing token gives an empty array, which never equals this model's UUID token.
  return data && data->data(QString::fromLatin1(kDragSourceMime)) == token_;
}

int MenuTreeModel::KindOf(const QMimeData* data) const {
  const QByteArray name = data->data(QString::fromLatin1(kKindMime));
  const std::uint8_t k = editor_.Document().Kinds.FindKindIndex(name.toStdString());
  // The index counts only when it is below KnownKindCount; any other result gives -1.
  return k < editor_.Document().Kinds.KnownKindCount ? int(k) : -1;
}

DropPlace MenuTreeModel::DropPlaceOf(int row, const QModelIndex& parent) const {
  // Qt passes row -1 for a drop onto an item, and a real row for a drop between the items of
  // parent.
  if (row < 0) return editor_.DropOnto(NodeOf(parent));
  return editor_.DropBetween(NodeOf(parent), std::size_t(row));
}

const Subtree* MenuTreeModel::ForeignCopy(const QMimeData* data) const {
  const QByteArray json = data->data(QString::fromLatin1(kItemMime));
  // Qt asks canDropMimeData again and again while a drag hovers. The parsed subtree is cached by
  // its JSON, so a foreign payload is parsed once per drag, but an empty one is parsed every time.
  if (json != foreignJson_ || json.isEmpty()) {
    foreignJson_ = json;
    try {
      foreignCopy_ = SubtreeOfMimeData(*data, editor_.Document());
    } catch (const MenuJsonError&) {
      // A payload that fails to parse is kept as none, so the drop is refused without parsing it
      // again.
      foreignCopy_.reset();
    }
  }
  return foreignCopy_ ? &*foreignCopy_ : nullptr;
}

bool MenuTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                    const QModelIndex& parent) const {
  const DropPlace place = DropPlaceOf(row, parent);
  // There must be a place under the pointer and some data, or nothing can drop.
  if (!place.at || !data) return false;
  if (data->hasFormat(QString::fromLatin1(kItemMime))) {
    // This window's item moves; one from elsewhere (its node means nothing here) is copied.
    if (IsOwn(data)) return bool(editor_.CanDropNode(dragged_, place));
    const Subtree* copy = ForeignCopy(data);
    return copy && editor_.CanPaste(place.at, place.placement, *copy);
  }
  // A kind goes by its name, which any window's list may hold.
  if (data->hasFormat(QString::fromLatin1(kKindMime)))
    return bool(editor_.CanDropKind(KindOf(data), place));
  return false;
}

bool MenuTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent) {
  // The same checks guard the drop itself, so a drop never runs an edit that canDropMimeData would
  // refuse.
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  const DropPlace place = DropPlaceOf(row, parent);
  if (data->hasFormat(QString::fromLatin1(kItemMime)) && IsOwn(data)) {
    // dragged_ is cleared as it is used, so the next drag starts without a leftover node.
    const MenuNode* node = std::exchange(dragged_, nullptr);
    Q_EMIT Dropped(menu_.Step(Tr("Move item"), [&] { return editor_.DropNode(node, place); }),
                   false);
  } else if (data->hasFormat(QString::fromLatin1(kItemMime))) {
    // The subtree is copied out of the cache, so the cache still holds it for a later drop of the
    // same payload.
    Subtree copy = *ForeignCopy(data);
    // Dropped's second argument is true for copies and new items, and false for a move.
    Q_EMIT Dropped(
        menu_.Step(Tr("Copy item"),
                   [&] { return editor_.Paste(place.at, place.placement, std::move(copy)); }),
        true);
  } else {
    const int kind = KindOf(data);
    Q_EMIT Dropped(menu_.Step(Tr("Add item"), [&] { return editor_.DropKind(kind, place); }), true);
  }
  // Made here whole: the view's drag (its own startDrag) removes nothing afterwards.
  return true;
}

// --- following the editor ---

void MenuTreeModel::BeforeInsert(const MenuNode* parent, std::size_t row) {
  // Each insert is a single row. The editor's Before and After calls must come in pairs for Qt's
  // begin and end calls to match.
  beginInsertRows(IndexOf(parent), int(row), int(row));
}

void MenuTreeModel::AfterInsert(const MenuNode&) {
  endInsertRows();
}

void MenuTreeModel::BeforeRemove(const MenuNode& node) {
  // The row is read before the removal, while node is still in the tree.
  const int row = int(editor_.Tree().IndexOf(&node));
  beginRemoveRows(IndexOf(node.Parent), row, row);
}

void MenuTreeModel::AfterRemove(const MenuNode*, std::size_t) {
  endRemoveRows();
}

void MenuTreeModel::BeforeMove(const MenuNode& node, const MenuNode* toParent, std::size_t toRow) {
  const int row = int(editor_.Tree().IndexOf(&node));
  // beginMoveRows returns false for a move Qt will not describe, such as one into the node's own
  // subtree or to a place that leaves the order unchanged. The flag tells AfterMove which end call
  // makes the pair.
  moveSignalled_ = beginMoveRows(IndexOf(node.Parent), row, row, IndexOf(toParent), int(toRow));
  if (!moveSignalled_) beginResetModel();  // a move Qt does not describe: show it whole
}

void MenuTreeModel::AfterMove(const MenuNode&) {
  if (moveSignalled_)
    endMoveRows();
  else
    endResetModel();
}

void MenuTreeModel::ItemChanged(const MenuNode& node) {
  // A changed item redraws only its own row; the tree's structure stays as it is.
  RowChanged(node);
}

void MenuTreeModel::BeforeReset() {
  beginResetModel();
}

void MenuTreeModel::AfterReset() {
  endResetModel();
}

}  // namespace trellune::ui
