// The menu tree as a Qt item model. It holds nothing of its own: every call reads the editor's
// tree (the model index points at the core's node), and the editor's change notifications
// become the matching model signals, so a view keeps its open folders and selection across
// edits, undo and redo. Three columns tell the items apart: the node's text, its title in the
// display language, and its function; each node has an icon (its phone picture, or one per
// kind of function) and the item summary as its tooltip. Drag and drop is the model's too: a
// drag carries the dragged item's subtree as JSON (or a kind's name) with the window's token,
// and a drop is asked of the editing layer's predicates and made as one step of the history:
// an item of this window moves, one from another window or program is copied in.
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

#include "mma/menu_editor.h"
#include "tree/item_mime.h"

namespace trellune::ui {

class OpenMenu;
class PictureCache;
class StockMarks;

class MenuTreeModel : public QAbstractItemModel, private MenuEditListener {
  Q_OBJECT
 public:
  enum Column { kItemColumn, kTitleColumn, kFunctionColumn, kColumnCount };
  // The characters of a function's text the Function column shows, the last an ellipsis.
  static constexpr int kShownFunction = 60;

  explicit MenuTreeModel(OpenMenu& menu, QObject* parent = nullptr);
  ~MenuTreeModel() override;

  // The language titles are shown in (a LanguageId, 1 for "English US").
  void SetDisplayLanguage(std::uint8_t languageId);
  std::uint8_t DisplayLanguage() const { return language_; }
  // Where the nodes' pictures come from; none: the built-in icons only.
  void SetPictures(PictureCache* pictures);
  // The marks of the items that differ from the stock menu: a tint behind the row, and what
  // differs in its tooltip.
  void SetStockMarks(const StockMarks* marks);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Items of the main menu can be dragged. A folder ("Menu Root", a main item with subitems)
  // is drop-enabled: a drop onto it goes in as its last subitem. Drops beside the other nodes
  // are places in their parent's run, which the predicates decide on.
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDropActions() const override;
  Qt::DropActions supportedDragActions() const override;
  // Where a drop goes, as Qt gives it: row -1 is onto the node `parent` (into a folder as its
  // last subitem, just before any other node); a row is a place among `parent`'s subitems,
  // before the one at that row, or after the last when it is their number. The editing
  // layer's predicates decide, as for Add and Paste.
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  static const MenuNode* NodeOf(const QModelIndex& index);
  QModelIndex IndexOf(const MenuNode* node) const;
  const MenuDocument& Document() const { return editor_.Document(); }
  // What this window's drags carry to say they are its own.
  const QByteArray& DragToken() const { return token_; }

 Q_SIGNALS:
  // A drop was made (or refused with the reason): the item moved or the new item.
  void Dropped(const trellune::EditOutcome& outcome, bool newItem);

 private:
  DropPlace DropPlaceOf(int row, const QModelIndex& parent) const;
  QVariant Decoration(const MenuNode& node) const;
  QStringList StockLines(const MenuNode& node) const;
  // The nodes' rows changed in every column.
  void RowChanged(const MenuNode& node);
  void PictureLoaded(const QString& path);
  bool IsOwn(const QMimeData* data) const;
  int KindOf(const QMimeData* data) const;
  // The copy another window's item drag carries, read once per drag; nothing when it holds
  // no item this menu can take.
  const Subtree* ForeignCopy(const QMimeData* data) const;

  void BeforeInsert(const MenuNode* parent, std::size_t row) override;
  void AfterInsert(const MenuNode& node) override;
  void BeforeRemove(const MenuNode& node) override;
  void AfterRemove(const MenuNode* parent, std::size_t row) override;
  void BeforeMove(const MenuNode& node, const MenuNode* toParent, std::size_t toRow) override;
  void AfterMove(const MenuNode& node) override;
  void ItemChanged(const MenuNode& node) override;
  void BeforeReset() override;
  void AfterReset() override;

  OpenMenu& menu_;
  MenuEditor& editor_;
  QByteArray token_;
  std::uint8_t language_ = 1;
  const StockMarks* stockMarks_ = nullptr;
  PictureCache* pictures_ = nullptr;
  // The phone pictures made 16-pixel icons, by phone path: a view asks for each row's icon
  // whenever it measures or draws the row.
  mutable QHash<QString, QIcon> icons_;
  mutable const MenuNode* dragged_ = nullptr;   // the node of this window's drag in progress
  mutable QByteArray foreignJson_;              // the last foreign item payload read
  mutable std::optional<Subtree> foreignCopy_;  // and what it held
  bool moveSignalled_ = false;                  // beginMoveRows accepted the move being made
};

}  // namespace trellune::ui
