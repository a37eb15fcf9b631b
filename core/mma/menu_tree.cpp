/*
 * Implements MenuTree. Nodes come from a pool each tree owns. A NodePtr's deleter gives its node
 * back to that pool, and the tree's top_ run and every node's Children run hold the owning
 * pointers in sibling order. Positions, counts, lookups and visits all walk the runs recursively
 * in pre-order. CopyRun builds deep copies whose nodes come from the receiving tree's pool. A
 * moved tree takes its pool along with its nodes, because each node must go back to the pool that
 * made it.
 */
#include "mma/menu_tree.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>

#include "mma/record_values.h"

namespace trellune {

// Nodes are carved from chunks, and a node given back is kept on a free list for the next:
// a tree takes memory a chunk at a time rather than a node at a time, and an editing session
// that adds and deletes items, or undoes and redoes, reuses the slots it freed. The chunks
// go with the tree.
class NodePool {
 public:
  // Takes a freed slot first, else the next slot of the last chunk. When that chunk is used up it
  // opens a new one of twice the size, clamped to 16..256, so chunks go 16, 32, 64, 128, 256, 256.
  // With no chunk yet, used_ and chunkSize_ are both 0, so the first chunk is made here.
  MenuNode* Make() {
    Slot* slot = free_;
    if (slot) {
      free_ = slot->next;
    } else {
      if (used_ == chunkSize_) AddChunk(std::clamp<std::size_t>(chunkSize_ * 2, 16, 256));
      slot = &chunks_.back()[used_++];
    }
    // Builds the node over the slot's bytes, so the free-list link that shared them is gone.
    return ::new (static_cast<void*>(slot->node)) MenuNode();
  }

  // The node sits at the start of its slot's union, so its address is the slot's. The slot then
  // holds the link to the previous free head, and the last slot released is the first reused.
  void Release(MenuNode* node) noexcept {
    node->~MenuNode();
    Slot* slot = reinterpret_cast<Slot*>(node);
    slot->next = free_;
    free_ = slot;
  }

  // Makes sure the next `nodes` nodes come without another chunk.
  void Reserve(std::size_t nodes) {
    // Counts what is left of the last chunk, then free slots, stopping once there are enough.
    // Example: a 16-slot chunk with 10 used and 2 free gives room 8, so Reserve(20) adds max(12,
    // 16) = 16 slots.
    std::size_t room = chunkSize_ - used_;
    for (Slot* s = free_; s && room < nodes; s = s->next) ++room;
    if (room < nodes) AddChunk(std::max<std::size_t>(nodes - room, 16));
  }

 private:
  union Slot {
    Slot* next;
    alignas(MenuNode) std::byte node[sizeof(MenuNode)];
  };

  // The unused end of the current chunk goes on the free list before the next chunk opens.
  void AddChunk(std::size_t size) {
    // The new chunk is allocated before the free list changes, so a failed allocation leaves the
    // pool as it was.
    std::unique_ptr<Slot[]> chunk(new Slot[size]);
    for (; used_ < chunkSize_; ++used_) {
      Slot* slot = &chunks_.back()[used_];
      slot->next = free_;
      free_ = slot;
    }
    chunks_.push_back(std::move(chunk));
    chunkSize_ = size;
    used_ = 0;
  }

  // Slots are never freed one by one; all memory goes only when the pool is destroyed.
  std::vector<std::unique_ptr<Slot[]>> chunks_;
  std::size_t chunkSize_ = 0;
  std::size_t used_ = 0;  // slots of the last chunk handed out so far
  // The head of a singly linked list of released slots and of chunk ends left unused.
  Slot* free_ = nullptr;
};

// The pool must still exist here, which is why pool_ is declared before top_ and the move
// assignment clears top_ first.
void NodeDeleter::operator()(MenuNode* node) const noexcept {
  pool->Release(node);
}

namespace {

std::size_t CountAll(const NodeList& run) {
  std::size_t n = run.size();
  for (const auto& child : run) n += CountAll(child->Children);
  return n;
}

// pos counts down as nodes are passed in pre-order and is shared across the recursion. With seven
// softkeys, pos 8 reaches "Menu Root" and pos 9 its first child.
MenuNode* FindAt(const NodeList& run, std::size_t& pos) {
  for (const auto& node : run) {
    if (pos == 0) return node.get();
    --pos;
    if (MenuNode* found = FindAt(node->Children, pos)) return found;
  }
  return nullptr;
}

// pos counts the nodes that come before target in pre-order. It is left undefined when the target
// is not found.
bool FindPosition(const NodeList& run, const MenuNode* target, std::size_t& pos) {
  for (const auto& node : run) {
    if (node.get() == target) return true;
    ++pos;
    if (FindPosition(node->Children, target, pos)) return true;
  }
  return false;
}

void Visit(const NodeList& run, const std::function<void(MenuNode&)>& visit) {
  for (const auto& node : run) {
    visit(*node);
    Visit(node->Children, visit);
  }
}

// Each copy's Parent points into the new tree, never into `from`. If Make throws, the copies
// already in `to` go back to the pool.
void CopyRun(const NodeList& from, NodeList& to, MenuNode* parent, NodePool& pool) {
  to.reserve(from.size());
  for (const auto& node : from) {
    NodePtr copy(pool.Make(), NodeDeleter{&pool});
    copy->Text = node->Text;
    copy->Item = node->Item;
    copy->Parent = parent;
    CopyRun(node->Children, copy->Children, copy.get(), pool);
    to.push_back(std::move(copy));
  }
}

bool ContainsIn(const NodeList& run, const MenuNode* target) {
  for (const auto& node : run)
    if (node.get() == target || ContainsIn(node->Children, target)) return true;
  return false;
}

}  // namespace

TMMAItem SoftkeyContainerItem() {
  TMMAItem item;
  item.Name = "Container";
  item.ItemType = item_type::kFolder;
  item.ParentIndex = 1;
  item.NextIndex = 2;
  item.ChildIndex = kNoIndex;
  item.Id = 2;
  item.Group = kGroupSoftkeys;
  item.AllowSubitems = 1;
  return item;
}

TMMAItem MenuRootItem(RootOrigin origin) {
  TMMAItem item;
  item.Name = "MenuRoot";
  item.ItemType = item_type::kFolder;
  item.ParentIndex = kNoIndex;
  item.NextIndex = kNoIndex;
  item.ChildIndex = origin == RootOrigin::NewMenu ? 10 : 0;
  item.Id = origin == RootOrigin::NewMenu ? 9 : 10;
  item.Group = kGroupMain;
  item.AllowSubitems = 1;
  return item;
}

MenuTree::MenuTree() noexcept = default;
MenuTree::~MenuTree() = default;

// The pool is still empty, so this adds a single chunk of max(Count, 16) slots for the whole copy.
MenuTree::MenuTree(const MenuTree& other) {
  Reserve(other.Count());
  CopyRun(other.top_, top_, nullptr, Pool());
}

// Here the old nodes are released only after the copy is built, so the pool briefly holds both
// sets of nodes.
MenuTree& MenuTree::operator=(const MenuTree& other) {
  if (this != &other) {
    // The copy is made before the old nodes go, so a failed copy leaves the tree whole.
    NodeList copy;
    CopyRun(other.top_, copy, nullptr, Pool());
    top_ = std::move(copy);
  }
  return *this;
}

MenuTree::MenuTree(MenuTree&& other) noexcept
    : pool_(std::move(other.pool_)), top_(std::move(other.top_)) {
  other.top_.clear();
}

MenuTree& MenuTree::operator=(MenuTree&& other) noexcept {
  if (this != &other) {
    top_.clear();  // the old nodes go back to the old pool while it is still there
    pool_ = std::move(other.pool_);
    top_ = std::move(other.top_);
    other.top_.clear();
  }
  return *this;
}

// The pool is made only on first use, which lets the default constructor stay noexcept and a
// moved-from tree hold none.
NodePool& MenuTree::Pool() {
  if (!pool_) pool_ = std::make_unique<NodePool>();
  return *pool_;
}

void MenuTree::Reserve(std::size_t nodes) {
  Pool().Reserve(nodes);
}

bool MenuTree::Contains(const MenuNode* node) const {
  return node && ContainsIn(top_, node);
}

std::size_t MenuTree::Count() const {
  return CountAll(top_);
}

MenuNode* MenuTree::NodeAt(std::size_t pos) const {
  return FindAt(top_, pos);
}

std::size_t MenuTree::PositionOf(const MenuNode* node) const {
  std::size_t pos = 0;
  if (!FindPosition(top_, node, pos)) throw std::logic_error("node is not in the tree");
  return pos;
}

MenuNode* MenuTree::Insert(MenuNode* parent, std::size_t index, std::string text, TMMAItem item) {
  NodePool& pool = Pool();
  NodePtr node(pool.Make(), NodeDeleter{&pool});
  node->Text = std::move(text);
  node->Item = std::move(item);
  node->Parent = parent;
  NodeList& run = RunOf(parent);
  index = std::min(index, run.size());
  MenuNode* raw = node.get();
  run.insert(run.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
  return raw;
}

MenuNode* MenuTree::Append(MenuNode* parent, std::string text, TMMAItem item) {
  MenuNode* node = Append(parent);
  node->Text = std::move(text);
  node->Item = std::move(item);
  return node;
}

MenuNode* MenuTree::Append(MenuNode* parent) {
  NodePool& pool = Pool();
  NodePtr node(pool.Make(), NodeDeleter{&pool});
  node->Parent = parent;
  return RunOf(parent).emplace_back(std::move(node)).get();
}

const NodeList& MenuTree::SiblingsOf(const MenuNode* node) const {
  return node->Parent ? node->Parent->Children : top_;
}

std::size_t MenuTree::IndexOf(const MenuNode* node) const {
  const NodeList& run = SiblingsOf(node);
  for (std::size_t i = 0; i < run.size(); ++i)
    if (run[i].get() == node) return i;
  throw std::logic_error("node is not in its parent's run");
}

MenuNode* MenuTree::PrevSibling(const MenuNode* node) const {
  std::size_t i = IndexOf(node);
  return i == 0 ? nullptr : SiblingsOf(node)[i - 1].get();
}

MenuNode* MenuTree::NextSibling(const MenuNode* node) const {
  const NodeList& run = SiblingsOf(node);
  std::size_t i = IndexOf(node);
  return i + 1 < run.size() ? run[i + 1].get() : nullptr;
}

// A node counts as being in its own subtree. The walk follows Parent links up to the top level.
bool MenuTree::IsInSubtree(const MenuNode* node, const MenuNode* root) const {
  for (const MenuNode* n = node; n; n = n->Parent)
    if (n == root) return true;
  return false;
}

void MenuTree::Remove(MenuNode* node) {
  NodeList& run = RunOf(node->Parent);
  run.erase(run.begin() + static_cast<std::ptrdiff_t>(IndexOf(node)));
}

// index counts positions before the node is taken out. Example: in the run [A, B, C], moving A to
// index 2 gives [B, A, C]. Moving a node into its own subtree, or onto itself as parent, is
// refused.
bool MenuTree::Move(MenuNode* node, MenuNode* parent, std::size_t index) {
  if (parent && IsInSubtree(parent, node)) return false;
  NodeList& from = RunOf(node->Parent);
  std::size_t at = IndexOf(node);
  NodePtr owned = std::move(from[at]);
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(at));
  NodeList& to = RunOf(parent);
  if (&from == &to && index > at) --index;
  index = std::min(index, to.size());
  owned->Parent = parent;
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
  return true;
}

void MenuTree::ForEach(const std::function<void(MenuNode&)>& visit) const {
  Visit(top_, visit);
}

// The sum is 8-bit and wraps modulo 256.
std::uint8_t CountDescendants(const MenuNode& node) {
  std::uint8_t n = 0;
  for (const auto& child : node.Children) n = std::uint8_t(n + 1 + CountDescendants(*child));
  return n;
}

}  // namespace trellune
