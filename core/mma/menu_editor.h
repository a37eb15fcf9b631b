// The one way to change an open menu. MenuEditor owns the document; every command that
// changes it has a predicate that says whether it may run on the given node and kind, and a
// refused command changes nothing and says why. Listeners hear what changed, in an order a
// Qt item model can follow (before/after pairs for structural changes), so a tree view can
// follow the document without reading it again. Each command also records what it changed
// (TakeChange), which Undo and Redo apply with the same precise notifications: an undo
// history keeps those records, never copies of the menu.
//
// Nodes are passed as pointers into the document's tree. Any pointer value is safe: one
// that is not a node of the open menu is refused without being dereferenced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "messages.h"
#include "mma/menu_change.h"
#include "mma/menu_document.h"
#include "mma/menu_json.h"
#include "mma/menu_reader.h"
#include "mma/menu_writer.h"
#include "profiles/profiles.h"

namespace trellune {

class MenuFormat;

// Where a pasted copy goes.
enum class PastePlacement {
  Before,       // just before the node
  After,        // just after it (a duplicate)
  LastSubitem,  // as the node's last subitem
};

enum class AddPlacement {
  SubitemFirst,  // "Add subitem" -> "Add First": first child of the node
  SubitemLast,   // "Add subitem" -> "Add Last": last child of the node
  ItemFirst,     // "Add item" -> "Add First": first of the node's sibling run
  ItemBefore,    // "Add item" -> "Add Before": just before the node
};

// Where a drop puts the dragged item, relative to the node `at` as a pasted copy goes: just
// before it, just after it, or as its last subitem.
struct DropPlace {
  const MenuNode* at = nullptr;
  PastePlacement placement = PastePlacement::Before;
};

// A predicate's answer: allowed, or the reason in the user's words.
class Verdict {
 public:
  static Verdict Allow() { return Verdict(); }
  static Verdict Refuse(std::string reason) { return Verdict(std::move(reason)); }
  explicit operator bool() const { return reason_.empty(); }
  const std::string& Reason() const { return reason_; }

 private:
  Verdict() = default;
  explicit Verdict(std::string reason) : reason_(std::move(reason)) {}
  std::string reason_;
};

struct EditOutcome {
  bool done = false;
  std::string refusal;             // why nothing changed, when not done
  const MenuNode* node = nullptr;  // the node the command created, changed or moved
  bool openDialog = false;         // a custom item was made: open its properties dialog
  explicit operator bool() const { return done; }
};

// Receives the editor's notifications. Structural changes come in pairs around the change;
// `parent` nullptr stands for the top level, rows count within the parent's children.
class MenuEditListener {
 public:
  virtual ~MenuEditListener() = default;
  virtual void BeforeInsert(const MenuNode* /*parent*/, std::size_t /*row*/) {}
  virtual void AfterInsert(const MenuNode& /*node*/) {}
  virtual void BeforeRemove(const MenuNode& /*node*/) {}
  virtual void AfterRemove(const MenuNode* /*parent*/, std::size_t /*row*/) {}
  // `toRow` counts in the destination's children before the node left its place.
  virtual void BeforeMove(const MenuNode& /*node*/, const MenuNode* /*toParent*/,
                          std::size_t /*toRow*/) {}
  virtual void AfterMove(const MenuNode& /*node*/) {}
  // The node's text, item bytes or attached data changed.
  virtual void ItemChanged(const MenuNode& /*node*/) {}
  // The whole tree is replaced (New, Open, import): no node pointer survives.
  virtual void BeforeReset() {}
  virtual void AfterReset() {}
  virtual void OptionsChanged() {}
  virtual void KindsChanged() {}
};

class MenuEditor {
 public:
  MenuEditor() = default;
  explicit MenuEditor(MenuDocument doc) : doc_(std::move(doc)) {}
  MenuEditor(const MenuEditor&) = delete;
  MenuEditor& operator=(const MenuEditor&) = delete;

  const MenuDocument& Document() const { return doc_; }
  const MenuTree& Tree() const { return doc_.Tree; }

  // Counts the changes made: it moves on whenever listeners hear of one, so a caller can see
  // whether a command changed anything.
  std::uint64_t Revision() const { return revision_; }

  // What the last command changed, once: nullopt when it changed nothing (or was refused).
  // New, Open, Clear and ImportJson replace the menu and record nothing.
  std::optional<MenuChange> TakeChange();
  // Takes a change back, or makes it again, on the document as the command left it (Undo) or
  // found it (Redo). Returns the node the change is about, for a view to select, or null.
  const MenuNode* Undo(const MenuChange& change);
  const MenuNode* Redo(const MenuChange& change);

  // The profile in effect, as the selector names it ("Default" at first).
  const std::string& ProfileName() const { return profileName_; }

  void AddListener(MenuEditListener* listener);
  void RemoveListener(MenuEditListener* listener);

  // --- Predicates. The overloads without a kind check only the node, for menus that are
  // enabled before a kind is chosen; the commands check both. ---
  Verdict CanAdd(const MenuNode* at, AddPlacement placement) const;
  Verdict CanAdd(const MenuNode* at, AddPlacement placement, int kindIndex) const;
  Verdict CanReplace(const MenuNode* at) const;
  Verdict CanReplace(const MenuNode* at, int kindIndex) const;
  Verdict CanModify(const MenuNode* at) const;
  Verdict CanApplyItemProperties(const MenuNode* at, const ItemProperties& props) const;
  Verdict CanDelete(const MenuNode* at) const;
  Verdict CanMoveUp(const MenuNode* at) const;
  Verdict CanMoveDown(const MenuNode* at) const;
  // Whether a drag may start at the node: only items of the main menu move.
  Verdict CanDrag(const MenuNode* at) const;
  // Drops. A place beside a node takes a drop where "Add item" would add one (beside the
  // items of the main menu), a place as a subitem where "Add subitem" would; a moved item
  // never goes into itself or its subitems, and needs no room in the file. The forms with a
  // target node are drops just before it.
  Verdict CanDropNode(const MenuNode* dragged, const MenuNode* target) const;
  Verdict CanDropNode(const MenuNode* dragged, DropPlace place) const;
  Verdict CanDropKind(const MenuNode* target) const;
  Verdict CanDropKind(int kindIndex, const MenuNode* target) const;
  Verdict CanDropKind(int kindIndex, DropPlace place) const;
  // The place of a drop onto the node itself: a folder ("Menu Root", or a main item with
  // subitems) takes the item as its last subitem; any other node has it just before it.
  DropPlace DropOnto(const MenuNode* target) const;
  // The place of a drop between the subitems of `parent` (nullptr: the top level): before the
  // one at `row`, after the last when `row` is their number, their first when there are none.
  // A place past the end is no place (a null `at`, refused).
  DropPlace DropBetween(const MenuNode* parent, std::size_t row) const;
  // Whether a copy of `nodes` may go in at `at`: where an item could be added, room for every
  // node of the copy, kinds the active list knows, its data within the file's bytes.
  Verdict CanPaste(const MenuNode* at, PastePlacement placement, const Subtree& nodes) const;

  // --- Commands. Each checks its predicate first; every structural change ends with the
  // renumbering that keeps records, index fields and data slots in agreement. ---

  // An item of the kind at list position kindIndex, placed relative to `at`. A custom item
  // asks for its properties dialog; a shortcut kind gets its shortcut entry.
  EditOutcome Add(const MenuNode* at, AddPlacement placement, int kindIndex);
  // "Replace": the node takes the kind; its attached data is dropped.
  EditOutcome Replace(const MenuNode* at, int kindIndex);
  // "Modify item", once the dialog closed with OK.
  EditOutcome ApplyItemProperties(const MenuNode* at, ItemProperties props);
  // "Delete item": the node and its subitems, with their data.
  EditOutcome Delete(const MenuNode* at);
  EditOutcome MoveUp(const MenuNode* at);
  EditOutcome MoveDown(const MenuNode* at);
  // A node of the tree dropped on `target`: it moves to just before it.
  EditOutcome DropNode(const MenuNode* dragged, const MenuNode* target);
  // A node of the tree dropped at a place. An item given its first subitem becomes a folder,
  // as "Add subitem" makes it.
  EditOutcome DropNode(const MenuNode* dragged, DropPlace place);
  // A kind of the list dropped on `target`: a new item just before it.
  EditOutcome DropKind(int kindIndex, const MenuNode* target);
  // A kind of the list dropped at a place: a new item there.
  EditOutcome DropKind(int kindIndex, DropPlace place);
  // A copy of a subtree (of this menu or another, as SubtreeFromJson gives it) put in at
  // `at`, all its data with it; its custom items take the next "~N" names. The outcome's node
  // is the copy.
  EditOutcome Paste(const MenuNode* at, PastePlacement placement, Subtree nodes);

  // --- Back to the stock menu (mma/stock_menu.h): each one step of the history. ---

  // The item as `stock` has it: its kind (a softkey's), type, flags, attributes and data, and
  // its stock folder and place when it moved (when that folder is still in the menu). Its
  // subitems stay. Refused for an item the stock menu does not have, and for the two fixed
  // nodes.
  Verdict CanRevertToStock(const MenuNode* at, const MenuDocument& stock) const;
  EditOutcome RevertToStock(const MenuNode* at, const MenuDocument& stock);
  // The stock item at `stockPosition`, which the menu does not have, put back with what is
  // gone below it, in its stock folder after the item it followed there. As Paste does, its
  // custom items take the next "~N" names.
  Verdict CanPutBackFromStock(std::size_t stockPosition, const MenuDocument& stock) const;
  EditOutcome PutBackFromStock(std::size_t stockPosition, const MenuDocument& stock);
  // The whole menu as `stock` holds it: its softkeys, items and data. The profile, the save
  // options and the custom counter stay (the counter only ever goes up). False, and no step,
  // when the menu is as the stock menu has it already.
  bool RevertMenuToStock(const MenuDocument& stock);

  // The whole menu as `menu` holds it (a patch applied to a copy of the open menu): its
  // softkeys, items, data, save options and counters, one step of the history. The profile
  // stays. False, and no step, when `menu` holds what the open menu does.
  bool TakeWholeMenu(const MenuDocument& menu);

  // --- The whole menu. A read or an import that fails leaves the document as it was. ---

  // "New": the default softkeys and an empty "Menu Root". The custom counter goes on.
  void NewMenu();
  // Emptying the menu before Open and Open from phone: no nodes, no data; the custom counter,
  // the options and the profile stay.
  void Clear();
  // Reads a menu file as Open does, falling back to the built-in kind list when the file does
  // not match the profile. MenuReadError (the document stays as it was).
  MenuRead Open(const std::filesystem::path& path);
  // Takes the menu the bytes hold in `format` (mma/menu_formats.h), as Open takes a file's;
  // `name` stands for them in messages. The format's exceptions (MenuReadError,
  // MenuJsonError).
  MenuRead Open(std::span<const std::uint8_t> bytes, const std::string& name,
                const MenuFormat& format);
  // Takes the menu of a JSON form (its options and custom counter too). MenuJsonError.
  void ImportJson(const Json& json);
  // Writes the menu file; the document is not changed (but for SaveFailed). Returns the
  // refusal, if any. FileError when the file cannot be written.
  std::optional<UserMessage> Save(const std::filesystem::path& path);
  WriteOutcome Serialize() const { return SerializeMenu(doc_); }

  // --- Save options, with the coupling of the record length buttons. ---
  void SelectRecordLength(int length);  // 22 or 36; anything else is taken for 36
  Verdict CanSetIconMarker() const;
  Verdict CanSetC698pFix() const;
  bool SetIconMarker(IconMarker marker);
  bool SetC698pFix(bool on);
  void SetSaveAllData(bool on);

  // --- Profiles: the kind list and the save options; the menu is not read again. A profile
  // that gives what is in effect already records no change. ---
  ProfileLoad LoadProfile(const std::filesystem::path& appDir, const std::string& name,
                          const std::vector<std::string>& selectorEntries);
  ProfileLoad LoadProfileFile(const std::filesystem::path& path,
                              const std::vector<std::string>& selectorEntries);
  void ApplyDefaultProfile();

 private:
  // The node as the tree's own mutable pointer, or nullptr when `node` is not one of it.
  MenuNode* Find(const MenuNode* node) const;
  // Position of a node known to be in the tree.
  std::size_t PositionOf(const MenuNode* node) const { return doc_.Tree.PositionOf(node); }
  Verdict KindCheck(int kindIndex) const;
  // Where an item could go relative to `at`, leaving the room in the file aside: as a
  // subitem, or beside it.
  Verdict PlaceCheck(const MenuNode* at, bool asSubitem) const;
  Verdict RoomForItem() const;
  // Bytes of attached data the menu would write, leaving out one node's.
  std::uint32_t DataBytesWithout(const MenuNode* left) const;
  Verdict DataRoom(std::uint32_t extra, const MenuNode* replaced) const;

  // Inserts a new item node of kind kindIndex in parent's run at row; the caller has checked.
  EditOutcome InsertFromList(MenuNode* parent, std::size_t row, int kindIndex, bool asChild);
  // Moves a node, recording the move (and the leaf rule's effect on the old parent, and an
  // item's becoming the new parent) in `change` when given.
  void MoveNode(MenuNode* node, MenuNode* toParent, std::size_t toRow, MenuChange* change);
  void Reset(MenuDocument doc);
  // The tree and the data of `menu` in place of the open menu's, with the reset notifications.
  void TakeMenu(const MenuContent& menu);
  // A copy of the document's state without its tree and data.
  MenuDocument WithoutMenu() const;

  // Recording: a change starts with the counters as they are and is kept when it changed
  // anything.
  MenuChange Begin() const;
  void Keep(MenuChange change);
  ProfileState Profile() const;
  ProfileLoad LoadProfileRecorded(const std::function<ProfileLoad()>& load);

  const MenuNode* Apply(const MenuChange& change, bool redo);
  // The primitives Undo and Redo apply, each with its notifications.
  void RemoveAt(std::size_t parentPosition, std::size_t row);
  MenuNode* InsertAt(std::size_t parentPosition, std::size_t row, const Subtree& nodes);
  MenuNode* MoveBetween(const MenuChange::Move& m, bool forward);
  void SetItem(std::size_t position, const ItemState& state);
  void SetOptions(const FormatOptions& options);
  void SetOptionsRecorded(const FormatOptions& options);
  void SetProfile(const ProfileState& profile);
  // A node's own values from a record, around what its place gives it (number, links).
  void PutValues(MenuNode& node, const ItemState& state);

  template <typename F>
  void Notify(F&& f) {
    ++revision_;
    for (MenuEditListener* l : listeners_) f(*l);
  }

  MenuDocument doc_;
  std::uint64_t revision_ = 0;
  std::vector<MenuEditListener*> listeners_;
  std::optional<MenuChange> lastChange_;
  std::string profileName_ = "Default";
};

}  // namespace trellune
