/*
 * Tests a red-black tree that carries its own cursor. CheckTree verifies links, colours and black
 * heights, and InOrder reads the entries through First and MoveNext, so it moves the cursor as a
 * side effect. A long random run is compared with std::multimap; the other tests cover removal,
 * equal keys, string and custom key orders, a damaged link, and nodes shared through a pool.
 * Insert takes the value first and the key second.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "base/RBTree.h"
#include "base/String.h"

namespace {

// A key ordered by kind, then index; the id takes no part, like the framework's global ids.
struct GlobalID {
  unsigned char kind = 0;
  unsigned short index = 0;
  long long id = 0;
};

}  // namespace

// The unnamed namespace is closed around this, because a template of MTS cannot be specialised
// inside it, and the specialisation must come before the first tree that uses it. The sign of the
// result gives the order: {3, 9, 111} and {3, 9, 222} compare as 0 and so are the same key.
template <>
struct MTS::_RBTreeKeyOrder<GlobalID> {
  static int Compare(const GlobalID& a, const GlobalID& b) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    if (a.index != b.index) return a.index < b.index ? -1 : 1;
    return 0;
  }
};

namespace {

using IntTree = MTLN::_RBTree<int, int>;
using Node = IntTree::Node;

// Checks parent links, colours and black heights; returns the black height.
int CheckSubtree(const Node* node, const Node* parent, unsigned& count) {
  // A missing child counts as one black level, so a single black node returns 2 and a single red
  // one returns 1.
  if (!node) return 1;
  ++count;
  EXPECT_EQ(node->parent, parent);
  EXPECT_TRUE(node->colour == Node::kRed || node->colour == Node::kBlack);
  if (node->colour == Node::kRed) {
    EXPECT_FALSE(node->left && node->left->colour == Node::kRed);
    EXPECT_FALSE(node->right && node->right->colour == Node::kRed);
  }
  // Equality is allowed on both sides, because a rotation can move an equal key to the left of its
  // twin. Only direct children are compared here; the order of the whole tree shows in InOrder.
  if (node->left) {
    EXPECT_LE(node->left->key, node->key);
  }
  if (node->right) {
    EXPECT_GE(node->right->key, node->key);
  }
  const int left = CheckSubtree(node->left, node, count);
  const int right = CheckSubtree(node->right, node, count);
  EXPECT_EQ(left, right);
  return left + (node->colour == Node::kBlack ? 1 : 0);
}

void CheckTree(IntTree& tree) {
  unsigned count = 0;
  if (tree.GetRoot()) {
    EXPECT_EQ(tree.GetRoot()->colour, Node::kBlack);
  }
  // The root must have no parent, and the nodes reached from it must add up to the tree's own
  // count.
  CheckSubtree(tree.GetRoot(), nullptr, count);
  EXPECT_EQ(count, tree.GetCount());
}

std::vector<std::pair<int, int>> InOrder(IntTree& tree) {
  std::vector<std::pair<int, int>> out;
  for (Node* node = tree.First(); node; node = tree.MoveNext()) out.emplace_back(node->key, node->value);
  return out;
}

TEST(RBTree, EmptyTree) {
  IntTree tree;
  EXPECT_EQ(tree.First(), nullptr);
  EXPECT_TRUE(tree.IsEnd());
  EXPECT_TRUE(tree.IsBegin());
  // First gives null on an empty tree, while GetFirst gives the shared null node, whose fields can
  // be read without a check.
  Node* null = tree.GetFirst();
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(null, &IntTree::NullNode());
  EXPECT_EQ(null->value, 0);
  // On an empty tree this failed step still changes the state: IsBegin was true before it and is
  // false after it.
  EXPECT_EQ(tree.MoveNext(), nullptr);
  EXPECT_TRUE(tree.IsEnd());
  EXPECT_FALSE(tree.IsBegin());
  // True does not mean that the key was found. It means that no other node's entry was moved,
  // which also holds for a missing key.
  EXPECT_TRUE(tree.Remove(5));
  tree.Clear();
  EXPECT_EQ(tree.GetCount(), 0u);
}

TEST(RBTree, MatchesAMultimapUnderRandomOperations) {
  std::mt19937 random(12345);
  IntTree tree;
  std::multimap<int, int> model;
  int serial = 0;
  // With 60 keys for 4000 steps duplicates are frequent, and about two steps in three insert, so
  // the tree keeps growing.
  for (int step = 0; step < 4000; ++step) {
    const int key = static_cast<int>(random() % 60);
    if (random() % 3 != 0) {
      tree.Insert(++serial, key);
      model.emplace(key, serial);  // equal keys stay in insertion order in both
    } else {
      // Several nodes may share the key. The value is a unique serial and is read before Remove,
      // which may release or refill the node; it then singles out the same entry in the model.
      // This relies on Remove choosing the node that Find returns.
      Node* found = tree.Find(key);
      const int value = found ? found->value : 0;
      tree.Remove(key);
      if (found) {
        auto range = model.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
          if (it->second == value) {
            model.erase(it);
            break;
          }
        }
      }
    }
    if (step % 97 == 0) {
      CheckTree(tree);
      ASSERT_EQ(InOrder(tree), (std::vector<std::pair<int, int>>(model.begin(), model.end())));
    }
  }
  CheckTree(tree);
  EXPECT_EQ(InOrder(tree), (std::vector<std::pair<int, int>>(model.begin(), model.end())));
  // Taking the root each time forces removals with two children for as long as the tree has them,
  // and the structure is checked after each one.
  while (tree.GetRoot()) {
    tree.RemoveNode(tree.GetRoot());
    CheckTree(tree);
  }
  EXPECT_EQ(tree.GetCount(), 0u);
}

TEST(RBTree, RemoveReportsWhenTheSuccessorWasTakenOut) {
  IntTree tree;
  // Gives 50 above 30 and 70, with 20, 40, 60 and 80 as leaves, so 30 has two children and its
  // successor is the leaf 40.
  for (int key : {50, 30, 70, 20, 40, 60, 80}) tree.Insert(key * 10, key);
  Node* inner = tree.Find(30);
  ASSERT_TRUE(inner->left && inner->right);
  EXPECT_FALSE(tree.Remove(30));  // two children: its successor's entry moves in
  // The node stays at its address but now holds another entry. A pointer kept to the old node of
  // 40 is no longer valid, which is what the false result warns of.
  EXPECT_EQ(inner->key, 40);
  EXPECT_EQ(inner->value, 400);
  EXPECT_EQ(tree.Find(40), inner);
  EXPECT_TRUE(tree.Remove(80));  // a leaf
  EXPECT_TRUE(tree.Remove(12345));
  // Seven keys less 30 and 80; the missing key 12345 took nothing out.
  EXPECT_EQ(tree.GetCount(), 5u);
  CheckTree(tree);
}

TEST(RBTree, CursorWalksAndIsClearedWithItsNode) {
  IntTree tree;
  for (int key : {3, 1, 2}) tree.Insert(key, key);
  EXPECT_EQ(tree.First()->key, 1);
  EXPECT_FALSE(tree.IsEnd());
  EXPECT_EQ(tree.MoveNext()->key, 2);
  Node* last = tree.MoveNext();
  EXPECT_EQ(last->key, 3);
  EXPECT_EQ(tree.MoveNext(), nullptr);  // at the end: current stays on the last node
  EXPECT_TRUE(tree.IsEnd());
  EXPECT_EQ(tree.GetCurrent(), last);
  EXPECT_EQ(tree.GetCurrentKey(), 3);

  tree.Remove(3);  // the current node is released: the cursor is cleared
  EXPECT_EQ(tree.GetCurrent(), nullptr);
  EXPECT_EQ(tree.MoveNext(), nullptr);
  // A hit puts the cursor on the node found, so Clear has a position to reset.
  tree.Find(1);
  tree.Clear();
  EXPECT_EQ(tree.GetCurrent(), nullptr);
}

TEST(RBTree, EqualKeysAreKeptInInsertionOrder) {
  IntTree tree;
  tree.Insert(1, 7);
  tree.Insert(2, 7);
  tree.Insert(3, 5);
  tree.Insert(4, 7);
  EXPECT_EQ(tree.GetCount(), 4u);
  // The pairs are key first, so Insert(3, 5) appears as {5, 3}.
  EXPECT_EQ(InOrder(tree), (std::vector<std::pair<int, int>>{{5, 3}, {7, 1}, {7, 2}, {7, 4}}));
}

TEST(RBTree, StringKeysCompareByTheCaseSwitch) {
  MTLN::_RBTree<int, MTS::_String> tree;
  tree.Insert(1, "Alpha");
  tree.Insert(2, "beta");
  // Under the switch's setting in this test, keys that differ only in case are equal, so "ALPHA"
  // reaches the entry stored as "Alpha".
  ASSERT_NE(tree.Find("ALPHA"), nullptr);
  EXPECT_EQ(tree.Find("ALPHA")->value, 1);
  EXPECT_EQ(tree.Find("BETA")->value, 2);
  EXPECT_EQ(tree.Find("gamma"), nullptr);
  EXPECT_STREQ(tree.GetCurrentKey().GetString(), "beta");  // a miss leaves the cursor alone
  EXPECT_STREQ(tree.GetFirst()->key.GetString(), "Alpha");
}

TEST(RBTree, KeysWithTheirOwnOrderIgnoreTheFieldsOutsideIt) {
  MTLN::_RBTree<GlobalID, GlobalID> ids;
  const GlobalID stored{3, 9, 111};
  ids.Insert(stored, stored);
  ids.Insert(GlobalID{3, 8, 5}, GlobalID{3, 8, 5});
  auto* found = ids.Find(GlobalID{3, 9, 222});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->value.id, 111);
  EXPECT_EQ(ids.First()->key.index, 8);
  // Kind 3 and index 9 are enough to remove the entry whose id is 111; the one with index 8
  // remains.
  EXPECT_TRUE(ids.Remove(GlobalID{3, 9, 0}));
  EXPECT_EQ(ids.GetCount(), 1u);
}

TEST(RBTree, ADamagedTreeRaisesTheTreeErrorText) {
  IntTree tree;
  for (int key = 0; key < 8; ++key) tree.Insert(key, key);
  Node* left = tree.GetRoot()->left;
  Node* saved = left->parent;
  left->parent = left;  // a broken parent link on the way to the leftmost node
  // The error is thrown as a char*, so a handler for std::exception would not catch it.
  try {
    tree.First();
    ADD_FAILURE() << "no exception";
  } catch (char* text) {
    EXPECT_STREQ(text, "红黑树有错误!");
    EXPECT_EQ(std::strlen(text), 13u);  // the GBK bytes: six double-byte characters and '!'
  }
  // The link has to be put back before the tree is walked again or destroyed.
  left->parent = saved;
  EXPECT_EQ(tree.First()->key, 0);
}

TEST(RBTree, CopiesAndRecyclesNodesThroughItsPool) {
  // Declared before the trees, so that it outlives them and can take their nodes back.
  MTLN::_SystemAlloc<Node> pool;
  IntTree source(&pool);
  std::set<Node*> made;
  for (int key : {5, 1, 9, 1}) made.insert(source.Insert(key * 2, key));
  {
    IntTree copy(source);
    for (Node* node = copy.First(); node; node = copy.MoveNext()) made.insert(node);
    EXPECT_EQ(InOrder(copy), InOrder(source));
    // The copy draws from the same pool as its source: four nodes each.
    EXPECT_EQ(pool.GetCount(), 8u);
    // Self-assignment must not clear the tree before reading from it.
    copy = copy;
    EXPECT_EQ(copy.GetCount(), 4u);
    CheckTree(copy);
  }
  EXPECT_EQ(pool.GetCount(), 4u);

  source.Clear();
  EXPECT_EQ(pool.GetCount(), 0u);
  // The copy's four nodes and the source's four are all back in the pool, so eight inserts can be
  // served from the eight addresses in made.
  for (int key = 0; key < 8; ++key) {
    EXPECT_EQ(made.count(source.Insert(key, key)), 1u);  // a warm tree allocates no node
  }
  source.Remove(3);
  source.Insert(9, 9);
  ASSERT_NE(source.GetRoot()->left, nullptr);
  // Drops a whole subtree and clears its parent's link. Balance is not checked afterwards, since
  // losing one side can leave unequal black heights.
  source.DestroyTree(source.GetRoot()->left);
  EXPECT_EQ(source.GetRoot()->left, nullptr);
  EXPECT_EQ(pool.GetCount(), source.GetCount());
}

}  // namespace
