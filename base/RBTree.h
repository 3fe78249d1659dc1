#pragma once
// MTLN::_RBTree: the ordered map of the library: a red-black tree of (value, key) nodes
// from a node pool shared by every tree of the node type. Equal keys are allowed; a new
// key equal to present ones goes right of them, so an in-order walk yields equal keys in
// insertion order. A cursor with end and begin flags walks the tree in key order.
//
// Key order comes from MTS::_RBTreeKeyOrder<K>, which compares with K's operator< unless
// specialised (a key type whose order ignores some fields specialises it).
//
// The cursor never dangles: Remove, RemoveNode, DestroyTree and Clear clear it when they
// release the node it points at. After a Remove the walk restarts with First or Find.
//
// Threads: no lock. Callers serialise all use of a tree and of the trees that share its
// node pool.

#include <cstdint>
#include <new>
#include <utility>

#include "base/MTLBase.h"
#include "base/String.h"
#include "base/SystemAlloc.h"

namespace MTS {

// Negative, zero or positive as a orders before, with or after b.
template <class K>
struct _RBTreeKeyOrder {
  static int Compare(const K& a, const K& b) {
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
  }
};

template <class V, class K>
struct _RBTreeNode {
  static constexpr std::int32_t kUncoloured = 0;
  static constexpr std::int32_t kRed = 1;
  static constexpr std::int32_t kBlack = 2;

  V value{};
  _RBTreeNode* parent = nullptr;
  _RBTreeNode* left = nullptr;
  _RBTreeNode* right = nullptr;
  K key{};
  std::int32_t colour = kUncoloured;
};

// Strings order by one comparison per node instead of operator< twice.
template <>
struct _RBTreeKeyOrder<_String> {
  static int Compare(const _String& a, const _String& b) { return a.Order(b); }
};

}  // namespace MTS

namespace MTLN {

template <class V, class K, class Pool = _SystemAlloc<MTS::_RBTreeNode<V, K>>, int Flags = 0>
class _RBTree {
 public:
  using Node = MTS::_RBTreeNode<V, K>;
  using Order = MTS::_RBTreeKeyOrder<K>;

  _RBTree() : pool_(&Pool::GetInstance()) {}
  explicit _RBTree(Pool* pool) : pool_(pool) {}
  _RBTree(const _RBTree& other) : pool_(other.pool_) { *this = other; }
  virtual ~_RBTree() { DestroyTree(root_); }

  // Clears this tree, then inserts every (value, key) of the other in key order; this tree
  // keeps its own pool. The other tree's cursor is left alone.
  _RBTree& operator=(const _RBTree& other) {
    if (this == &other) return *this;
    Clear();
    for (Node* node = Leftmost(other.root_); node; node = Next(node)) Insert(node->value, node->key);
    return *this;
  }

  // The first node with an equal key on the path from the root; it becomes current.
  Node* Find(const K& key) {
    Node* node = root_;
    while (node) {
      const int order = Order::Compare(key, node->key);
      if (order < 0) {
        node = node->left;
      } else if (order > 0) {
        node = node->right;
      } else {
        current_ = node;
        return node;
      }
    }
    return nullptr;
  }

  // The leftmost node, made current, both flags cleared; null with both flags set when
  // the tree is empty. A damaged tree (a broken parent link or a cycle on the way down)
  // raises the char* text "红黑树有错误!".
  Node* First() {
    if (!root_) {
      endFlag_ = beginFlag_ = true;
      return nullptr;
    }
    Node* node = GuardedLeftmost();
    current_ = node;
    endFlag_ = beginFlag_ = false;
    return node;
  }

  // First, but the shared empty node instead of null.
  Node* GetFirst() {
    Node* node = First();
    return node ? node : &NullNode();
  }

  // Advances the cursor; at the end it stays on the last node and sets the end flag.
  Node* MoveNext() {
    beginFlag_ = false;
    Node* next = current_ ? Next(current_) : nullptr;
    if (!next) {
      endFlag_ = true;
      return nullptr;
    }
    current_ = next;
    endFlag_ = false;
    return next;
  }

  static Node* Next(Node* node) {
    if (!node) return nullptr;
    if (node->right) return Leftmost(node->right);
    Node* parent = node->parent;
    while (parent && node == parent->right) {
      node = parent;
      parent = parent->parent;
    }
    return parent;
  }

  Node* Minimum() const { return Leftmost(root_); }

  const K& GetCurrentKey() const { return current_ ? current_->key : NullNode().key; }
  K& GetCurrentKey() { return current_ ? current_->key : NullNode().key; }

  Node* Insert(const V& value, const K& key) { return Balance(InsertLeaf(value, key)); }

  // Insert for a key that is not present yet, in the one walk down that finds where it
  // goes: null, the tree unchanged, when an equal key is present.
  Node* InsertNew(const V& value, const K& key) {
    Node* parent = nullptr;
    bool left = false;
    for (Node* at = root_; at;) {
      const int order = Order::Compare(key, at->key);
      if (order == 0) return nullptr;
      parent = at;
      left = order < 0;
      at = left ? at->left : at->right;
    }
    return Balance(LinkLeaf(NewNode(value, key), parent, left));
  }

  // The node linked in as a leaf, uncoloured and unbalanced; an equal key goes right.
  Node* InsertLeaf(const V& value, const K& key) {
    Node* node = NewNode(value, key);
    Node* parent = nullptr;
    bool left = false;
    for (Node* at = root_; at;) {
      parent = at;
      left = Order::Compare(key, at->key) < 0;
      at = left ? at->left : at->right;
    }
    return LinkLeaf(node, parent, left);
  }

 private:
  Node* NewNode(const V& value, const K& key) {
    Node* storage = pool_->Alloc();
    Node* node = nullptr;
    try {
      node = ::new (static_cast<void*>(storage)) Node();
      node->value = value;
      node->key = key;
    } catch (...) {
      if (node) node->~Node();
      pool_->Free(storage);
      throw;
    }
    return node;
  }

  Node* LinkLeaf(Node* node, Node* parent, bool left) {
    node->parent = parent;
    if (!parent) {
      root_ = node;
    } else if (left) {
      parent->left = node;
    } else {
      parent->right = node;
    }
    ++count_;
    return node;
  }

  // Colours a node just linked in and rebalances the tree above it; it becomes current.
  Node* Balance(Node* node) {
    current_ = node;
    node->colour = Node::kRed;
    Node* x = node;
    while (x != root_ && IsRed(x->parent)) {
      Node* parent = x->parent;
      Node* grand = parent->parent;
      if (!grand) break;
      if (parent == grand->left) {
        Node* uncle = grand->right;
        if (IsRed(uncle)) {
          parent->colour = Node::kBlack;
          uncle->colour = Node::kBlack;
          grand->colour = Node::kRed;
          x = grand;
          continue;
        }
        if (x == parent->right) {
          x = parent;
          RotateLeft(x);
          parent = x->parent;
        }
        parent->colour = Node::kBlack;
        grand->colour = Node::kRed;
        RotateRight(grand);
      } else {
        Node* uncle = grand->left;
        if (IsRed(uncle)) {
          parent->colour = Node::kBlack;
          uncle->colour = Node::kBlack;
          grand->colour = Node::kRed;
          x = grand;
          continue;
        }
        if (x == parent->left) {
          x = parent;
          RotateRight(x);
          parent = x->parent;
        }
        parent->colour = Node::kBlack;
        grand->colour = Node::kRed;
        RotateLeft(grand);
      }
    }
    root_->colour = Node::kBlack;
    return node;
  }

 public:
  // True when the node found was the one taken out (or nothing was found); false when
  // its successor was taken out instead: the successor's entry now lives in the node
  // found, and pointers to the successor's node are invalid.
  bool Remove(const K& key) { return RemoveNode(Find(key)); }

  bool RemoveNode(Node* node) {
    if (!node) return true;
    if (!node->parent && node != root_) return true;
    Node* out = Unlink(node);
    if (out->colour == Node::kRed || !out->parent) {
      if (root_) root_->colour = Node::kBlack;
    } else {
      DeleteFixup(out);
    }
    if (current_ == out) current_ = nullptr;
    Release(out);
    return out == node;
  }

  // Takes node, or its in-order successor when node has two children, out of the tree
  // and returns the node taken out. Its only child takes its place; it keeps its parent
  // pointer and marks the side it hung on with a link to itself. A successor's key and
  // value move into node, which keeps its place and colour.
  Node* Unlink(Node* node) {
    Node* out = (node->left && node->right) ? Leftmost(node->right) : node;
    Node* child = out->left ? out->left : out->right;
    if (child) child->parent = out->parent;
    if (!out->parent) {
      root_ = child;
    } else if (out == out->parent->left) {
      out->parent->left = child;
      out->left = out;
    } else {
      out->parent->right = child;
      out->right = out;
    }
    if (out != node) {
      node->key = std::move(out->key);
      node->value = std::move(out->value);
    }
    if (count_) --count_;
    return out;
  }

  void RotateLeft(Node* node) {
    Node* up = node->right;
    if (!up) return;
    node->right = up->left;
    if (up->left) up->left->parent = node;
    Replace(node, up);
    up->left = node;
    node->parent = up;
  }

  void RotateRight(Node* node) {
    Node* up = node->left;
    if (!up) return;
    node->left = up->right;
    if (up->right) up->right->parent = node;
    Replace(node, up);
    up->right = node;
    node->parent = up;
  }

  // Releases the subtree under node in post-order (iteratively, so depth does not matter).
  void DestroyTree(Node* node) {
    if (!node) return;
    Node* at = node;
    for (;;) {
      if (at->left) {
        at = at->left;
      } else if (at->right) {
        at = at->right;
      } else {
        Node* parent = at->parent;
        if (parent) {
          if (parent->left == at) parent->left = nullptr;
          if (parent->right == at) parent->right = nullptr;
        }
        if (root_ == at) root_ = nullptr;
        if (current_ == at) current_ = nullptr;
        if (count_) --count_;
        const bool done = at == node;
        Release(at);
        if (done) return;
        at = parent;
      }
    }
  }

  // The flags are left as they are.
  void Clear() {
    DestroyTree(root_);
    root_ = current_ = nullptr;
    count_ = 0;
  }

  // The shared empty node (value 0, empty key), reset on every hand-out, per thread.
  static Node& NullNode() { return MTS::detail::NullValue<Node>(); }

  Node* GetRoot() const { return root_; }
  Node* GetCurrent() const { return current_; }
  unsigned GetCount() const { return count_; }
  bool IsEnd() const { return endFlag_; }
  bool IsBegin() const { return beginFlag_; }
  Pool* GetPool() const { return pool_; }

 private:
  static bool IsRed(const Node* node) { return node && node->colour == Node::kRed; }

  static Node* Leftmost(Node* node) {
    if (!node) return nullptr;
    while (node->left) node = node->left;
    return node;
  }

  static char* ErrorText() {
    static char text[] = "红黑树有错误!";
    return text;
  }

  Node* GuardedLeftmost() {
    Node* node = root_;
    if (node->parent) throw ErrorText();
    for (unsigned steps = 0; node->left; ++steps) {
      if (node->left->parent != node || steps >= count_) throw ErrorText();
      node = node->left;
    }
    return node;
  }

  // up takes node's place under node's parent, or as root.
  void Replace(Node* node, Node* up) {
    up->parent = node->parent;
    if (!node->parent) {
      root_ = up;
    } else if (node == node->parent->left) {
      node->parent->left = up;
    } else {
      node->parent->right = up;
    }
  }

  // Restores the colours after a black node was taken out. The node taken out stands in
  // for its old position (its self-pointing link tells the side); the child that took
  // its place keeps its colour.
  void DeleteFixup(Node* out) {
    Node* x = out;
    while (x->parent && !IsRed(x)) {
      Node* parent = x->parent;
      const bool onLeft = x == out ? out->left == out : x == parent->left;
      if (onLeft) {
        Node* sibling = parent->right;
        if (IsRed(sibling)) {
          sibling->colour = Node::kBlack;
          parent->colour = Node::kRed;
          RotateLeft(parent);
          sibling = parent->right;
        }
        if (!sibling) {
          x = parent;
        } else if (!IsRed(sibling->left) && !IsRed(sibling->right)) {
          sibling->colour = Node::kRed;
          x = parent;
        } else {
          if (!IsRed(sibling->right)) {
            sibling->left->colour = Node::kBlack;
            sibling->colour = Node::kRed;
            RotateRight(sibling);
            sibling = parent->right;
          }
          sibling->colour = parent->colour;
          parent->colour = Node::kBlack;
          if (sibling->right) sibling->right->colour = Node::kBlack;
          RotateLeft(parent);
          x = root_;
        }
      } else {
        Node* sibling = parent->left;
        if (IsRed(sibling)) {
          sibling->colour = Node::kBlack;
          parent->colour = Node::kRed;
          RotateRight(parent);
          sibling = parent->left;
        }
        if (!sibling) {
          x = parent;
        } else if (!IsRed(sibling->left) && !IsRed(sibling->right)) {
          sibling->colour = Node::kRed;
          x = parent;
        } else {
          if (!IsRed(sibling->left)) {
            sibling->right->colour = Node::kBlack;
            sibling->colour = Node::kRed;
            RotateLeft(sibling);
            sibling = parent->left;
          }
          sibling->colour = parent->colour;
          parent->colour = Node::kBlack;
          if (sibling->left) sibling->left->colour = Node::kBlack;
          RotateRight(parent);
          x = root_;
        }
      }
    }
    if (x != out) x->colour = Node::kBlack;
  }

  void Release(Node* node) {
    node->~Node();
    pool_->Free(node);
  }

  Node* root_ = nullptr;
  Node* current_ = nullptr;
  unsigned count_ = 0;
  Pool* pool_;
  bool endFlag_ = false;
  bool beginFlag_ = false;
};

}  // namespace MTLN
