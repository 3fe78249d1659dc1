/*
 * Checks two containers that keep insertion order and also find entries by key without regard to
 * case. The array version pairs its entries with a tree that maps each key to an index, so
 * removals have to renumber the tree; CheckIndex verifies that both sides agree. The list version
 * hands out nodes, with null for a missing one, and takes them from an allocator whose count shows
 * whether they are given back. A random run compares the array with a plain vector as its model.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/ArrayOfKey.h"
#include "base/ListOfKey.h"
#include "base/String.h"

namespace {

using Keyed = MTLN::_ArrayOfKey<int>;

std::vector<std::string> Keys(Keyed& keyed) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < keyed.GetCount(); ++i) out.emplace_back(keyed.GetKeyAt(i).GetString());
  return out;
}

// Every entry is found under its key at its own index, and the tree has one node each.
void CheckIndex(Keyed& keyed) {
  // Equal counts rule out leftover tree nodes, which the lookups below would not notice because
  // they ask just for keys still present.
  EXPECT_EQ(keyed.GetIndex().GetCount(), keyed.GetCount());
  for (unsigned i = 0; i < keyed.GetCount(); ++i) {
    EXPECT_EQ(keyed.IndexOf(keyed.GetKeyAt(i)), static_cast<int>(i)) << keyed.GetKeyAt(i).GetString();
  }
}

TEST(ArrayOfKey, KeepsInsertionOrderAndLooksUpCaseInsensitively) {
  Keyed keyed;
  keyed.Add("A", 10);
  keyed.Add("b", 20);
  keyed.Add("C", 30);
  EXPECT_EQ(Keys(keyed), (std::vector<std::string>{"A", "b", "C"}));
  EXPECT_EQ(keyed.IndexOf("B"), 1);
  EXPECT_EQ(keyed.IndexOf("d"), -1);
  EXPECT_EQ(keyed.GetByKey("c"), 30);
  EXPECT_EQ(keyed.GetAt(0), 10);
  EXPECT_EQ(keyed.GetAt(3), 0);  // outside the entries, although within the capacity
  // The keys arrive in ascending order, yet "b" is at the root, so the tree has rebalanced. Equal
  // data pointers show that the entry and its tree node share the text.
  EXPECT_EQ(keyed.GetKeyAt(1).GetData(), keyed.GetIndex().GetRoot()->key.GetData());  // one block
}

TEST(ArrayOfKey, MissingKeysGiveAZeroThatNoWriteReaches) {
  Keyed keyed;
  keyed.Add("x", 1);
  // A missing key returns a writable reference, so the 99 must land somewhere that no later lookup
  // reads.
  keyed.GetByKey("missing") = 99;
  EXPECT_EQ(keyed.GetByKey("other"), 0);
  keyed.GetAt(7) = 5;
  EXPECT_EQ(keyed.GetAt(8), 0);
  keyed.Remove("missing");
  keyed.ChangeKey("missing", "y");
  EXPECT_EQ(Keys(keyed), (std::vector<std::string>{"x"}));
}

TEST(ArrayOfKey, RemovalRenumbersAndChangeKeyKeepsThePosition) {
  Keyed keyed;
  // The value is the key's first character code, which lets a later check tell which entry it came
  // from.
  for (const char* key : {"a", "b", "c"}) keyed.Add(key, key[0]);
  // Only the key changes: the entry stays at index 1 and keeps the value 'b', although it is now
  // found as "z".
  keyed.ChangeKey("b", "z");
  EXPECT_EQ(Keys(keyed), (std::vector<std::string>{"a", "z", "c"}));
  EXPECT_EQ(keyed.IndexOf("z"), 1);
  EXPECT_EQ(keyed.IndexOf("b"), -1);
  EXPECT_EQ(keyed.GetByKey("Z"), 'b');

  // The entries after the removed one move down, so the tree's stored indexes must follow: z from
  // 1 to 0, c from 2 to 1.
  keyed.RemoveAt(0);
  EXPECT_EQ(Keys(keyed), (std::vector<std::string>{"z", "c"}));
  EXPECT_EQ(keyed.IndexOf("z"), 0);
  EXPECT_EQ(keyed.IndexOf("c"), 1);
  EXPECT_EQ(keyed.IndexOf("a"), -1);
  keyed.Remove("Z");
  EXPECT_EQ(Keys(keyed), (std::vector<std::string>{"c"}));
  keyed.RemoveAt(5);  // outside: no entry changes
  CheckIndex(keyed);

  Keyed copy;
  // Gives the target an entry of its own, so the assignment has to discard it along with its tree
  // node.
  copy.Add("old", 1);
  copy = keyed;
  EXPECT_EQ(Keys(copy), (std::vector<std::string>{"c"}));
  CheckIndex(copy);
}

TEST(ArrayOfKey, StaysConsistentUnderRandomOperations) {
  // A fixed seed repeats the same sequence in each run, so a failure can be reproduced.
  std::mt19937 random(7);
  Keyed keyed;
  std::vector<std::string> model;
  for (int step = 0; step < 600; ++step) {
    const unsigned op = random() % 4;
    // The step number makes each key unique, renamed ones included; with duplicates, a lookup
    // could rightly return another index.
    const std::string key = "k" + std::to_string(step);
    // Half of the draws add. An empty model also forces an add, since the other branches take a
    // remainder by its size and would divide by zero.
    if (op < 2 || model.empty()) {
      keyed.Add(key.c_str(), step);
      model.push_back(key);
    } else if (op == 2) {
      const unsigned i = random() % model.size();
      keyed.RemoveAt(i);
      model.erase(model.begin() + i);
    } else {
      const unsigned i = random() % model.size();
      const std::string renamed = "r" + key;
      keyed.ChangeKey(model[i].c_str(), renamed.c_str());
      model[i] = renamed;
    }
  }
  EXPECT_EQ(Keys(keyed), model);
  CheckIndex(keyed);
}

using List = MTLN::_ListOfKey<void*>;

TEST(ListOfKey, NodesInInsertionOrderFoundByName) {
  List list;
  EXPECT_EQ(list.GetAt(0), nullptr);
  int a = 0;
  int b = 0;
  list.Add("First", &a);
  list.Add("second", &b);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetAt(0)->payload, &a);
  EXPECT_EQ(list.GetAt(1)->payload, &b);
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_EQ(list.GetByKey("FIRST"), list.GetAt(0));
  EXPECT_EQ(list.GetByKey("third"), nullptr);

  List copy;
  copy = list;  // the values are shared, the nodes are new
  ASSERT_EQ(copy.GetCount(), 2u);
  EXPECT_NE(copy.GetAt(0), list.GetAt(0));
  EXPECT_EQ(copy.GetByKey("Second")->payload, &b);
  // Self-assignment must not remove the nodes it is about to copy.
  copy = copy;
  EXPECT_EQ(copy.GetCount(), 2u);
}

TEST(ListOfKey, RemoveAllGivesEveryNodeBack) {
  // The temporary list is gone after this line but its allocator stays in use, because lists of
  // this type share it. Counts are therefore compared with the value found here, not with zero.
  auto& allocator = *List().GetAllocator();
  const unsigned before = allocator.GetCount();
  {
    List list;
    for (int i = 0; i < 5; ++i) list.Add(MTS::_String(i), nullptr);
    EXPECT_EQ(allocator.GetCount(), before + 5);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetByKey("1"), nullptr);
    EXPECT_EQ(allocator.GetCount(), before);
    // Leaves one node in the list at the end of the block, so the destructor has something to give
    // back too.
    list.Add("again", nullptr);
  }
  EXPECT_EQ(allocator.GetCount(), before);
}

}  // namespace
