#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/ArrayAlloc.h"
#include "base/DLinkList.h"

namespace {

using List = MTLN::_DLinkList<int>;
using Node = List::Node;

// Walks the list both ways and checks head, tail, count and owners.
std::vector<int> Check(List& list) {
  std::vector<int> forward;
  const Node* prev = nullptr;
  for (Node* node = list.GetHead(); node; node = node->next) {
    EXPECT_EQ(node->prev, prev);
    EXPECT_EQ(node->owner, &list);
    forward.push_back(node->payload);
    prev = node;
  }
  EXPECT_EQ(list.GetTail(), prev);
  EXPECT_EQ(list.GetCount(), forward.size());
  return forward;
}

void Fill(List& list, std::initializer_list<int> values) {
  for (int v : values) list.AddNew(&v);
}

Node* At(List& list, unsigned i) {
  Node* node = list.GetHead();
  while (i-- && node) node = node->next;
  return node;
}

TEST(DLinkList, AddTailMovesNodesBetweenLists) {
  List a;
  List b;
  Fill(a, {1, 2, 3});
  Fill(b, {10});

  a.AddTail(a.GetTail());  // already the tail: removed and appended again, unchanged
  EXPECT_EQ(Check(a), (std::vector<int>{1, 2, 3}));
  a.AddTail(a.GetHead());
  EXPECT_EQ(Check(a), (std::vector<int>{2, 3, 1}));

  b.AddTail(At(a, 1));  // a node of another list moves over
  EXPECT_EQ(Check(a), (std::vector<int>{2, 1}));
  EXPECT_EQ(Check(b), (std::vector<int>{10, 3}));
  EXPECT_EQ(b.AddTail(nullptr), nullptr);
}

TEST(DLinkList, RemoveForwardsAndLeavesNodesAlive) {
  List a;
  List b;
  Fill(a, {1, 2});
  Fill(b, {5});

  Node* node = b.Remove(a.GetHead());  // forwarded to a
  EXPECT_EQ(node->owner, nullptr);
  EXPECT_EQ(Check(a), (std::vector<int>{2}));
  EXPECT_EQ(Check(b), (std::vector<int>{5}));

  Node* free = node;
  a.Remove(free);  // on no list: only unlinked, counts untouched
  EXPECT_EQ(Check(a), (std::vector<int>{2}));
  a.Erase(free);  // destroyed and back to its pool

  b.Remove(b.GetHead());  // the only node
  EXPECT_EQ(b.GetHead(), nullptr);
  EXPECT_EQ(b.GetTail(), nullptr);
  EXPECT_EQ(b.GetCount(), 0u);
}

TEST(DLinkList, NodesComeFromAndReturnToTheirPool) {
  MTLN::_ArrayAlloc<Node> pool;
  List list(&pool);
  Fill(list, {1, 2, 3});
  EXPECT_EQ(pool.GetCount(), 3u);
  list.Erase(list.GetHead());
  EXPECT_EQ(pool.GetCount(), 2u);

  List copy(list);  // fresh nodes from the same pool
  EXPECT_EQ(Check(copy), (std::vector<int>{2, 3}));
  EXPECT_NE(copy.GetHead(), list.GetHead());
  EXPECT_EQ(pool.GetCount(), 4u);

  List other;  // the process-wide node pool
  Fill(other, {9});
  other = list;
  EXPECT_EQ(Check(other), (std::vector<int>{2, 3}));
  EXPECT_EQ(pool.GetCount(), 4u);

  other.Erase(list.GetHead());  // erased through another list: still back to its own pool
  EXPECT_EQ(pool.GetCount(), 3u);
  list.Clear();
  copy.Clear();
  copy.Clear();  // an empty list stays empty
  EXPECT_EQ(pool.GetCount(), 0u);
  EXPECT_EQ(Check(copy), std::vector<int>{});
}

TEST(DLinkList, DetachChainFillsMissingEnds) {
  struct Case {
    const char* name;
    int first;  // index into [0..4], -1 for none
    int last;
    unsigned detached;
    std::vector<int> left;
  };
  const Case cases[] = {
      {"middle", 1, 3, 3, {0, 4}},
      {"no first: from the head", -1, 1, 2, {2, 3, 4}},
      {"no last: to the tail", 3, -1, 2, {0, 1, 2}},
      {"whole list", 0, 4, 5, {}},
      {"single node", 2, 2, 1, {0, 1, 3, 4}},
      {"last before first", 3, 1, 0, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list;
    Fill(list, {0, 1, 2, 3, 4});
    Node* first = c.first < 0 ? nullptr : At(list, c.first);
    Node* last = c.last < 0 ? nullptr : At(list, c.last);
    EXPECT_EQ(list.DetachChain(first, last), c.detached);
    EXPECT_EQ(Check(list), c.left);
    if (c.detached) {
      EXPECT_EQ(first->prev, nullptr);
      EXPECT_EQ(last->next, nullptr);
      unsigned n = 0;
      for (Node* node = first; node; node = node->next, ++n) EXPECT_EQ(node->owner, nullptr);
      EXPECT_EQ(n, c.detached);
      List holder;  // gives the detached nodes back
      holder.InsertChain(nullptr, first, nullptr);
    }
  }

  List a;
  List b;
  Fill(a, {1});
  Fill(b, {2});
  Node* first = a.GetHead();
  Node* last = b.GetHead();
  EXPECT_EQ(a.DetachChain(first, last), 0u);  // ends on different lists
}

TEST(DLinkList, InsertChainMovesChainsInOneStep) {
  List source;
  List target;
  Fill(source, {1, 2, 3, 4});
  Fill(target, {10, 20});

  // Without pos: appended at the tail; the chain is cut out of its list.
  EXPECT_EQ(target.InsertChain(nullptr, At(source, 1), At(source, 2)), 4u);
  EXPECT_EQ(Check(source), (std::vector<int>{1, 4}));
  EXPECT_EQ(Check(target), (std::vector<int>{10, 20, 2, 3}));

  // pos on the tail: the chain's last node becomes the tail.
  target.InsertChain(target.GetTail(), source.GetHead(), nullptr);
  EXPECT_EQ(Check(source), std::vector<int>{});
  EXPECT_EQ(Check(target), (std::vector<int>{10, 20, 2, 3, 1, 4}));

  // pos in the middle, chain given by its last node only.
  List more;
  Fill(more, {7, 8});
  target.InsertChain(target.GetHead(), nullptr, more.GetTail());
  EXPECT_EQ(Check(more), std::vector<int>{});
  EXPECT_EQ(Check(target), (std::vector<int>{10, 7, 8, 20, 2, 3, 1, 4}));

  // pos on another list: forwarded there.
  List third;
  Fill(third, {100});
  EXPECT_EQ(target.InsertChain(third.GetHead(), At(target, 0), At(target, 0)), 2u);
  EXPECT_EQ(Check(third), (std::vector<int>{100, 10}));

  // pos inside the chain being moved: the chain goes to the end.
  third.InsertChain(third.GetHead(), third.GetHead(), third.GetTail());
  EXPECT_EQ(Check(third), (std::vector<int>{100, 10}));

  // A free chain is counted by walking from first to its end, whatever last says.
  Node* x = target.Remove(target.GetHead());
  Node* y = target.Remove(target.GetHead());
  x->next = y;
  y->prev = x;
  EXPECT_EQ(third.InsertChain(nullptr, x, x), 4u);
  EXPECT_EQ(Check(third), (std::vector<int>{100, 10, 7, 8}));
  EXPECT_EQ(third.InsertChain(nullptr, nullptr, nullptr), 0u);

  // A whole list appended, given by its ends or by its head alone, and a list moved onto
  // its own end: counts, links and owners follow.
  List whole;
  Fill(whole, {5, 6, 7});
  EXPECT_EQ(third.InsertChain(nullptr, whole.GetHead(), whole.GetTail()), 7u);
  EXPECT_EQ(Check(whole), std::vector<int>{});
  Fill(whole, {9});
  EXPECT_EQ(third.InsertChain(nullptr, whole.GetHead(), nullptr), 8u);
  EXPECT_EQ(third.InsertChain(nullptr, third.GetHead(), At(third, 1)), 8u);
  EXPECT_EQ(Check(third), (std::vector<int>{7, 8, 5, 6, 7, 9, 100, 10}));
  EXPECT_EQ(Check(whole), std::vector<int>{});
}

// A whole list moved in steps: cut at once, owners named, appended at once.
TEST(DLinkList, CutAllNameOwnerAndAppendChain) {
  List source;
  List target;
  Fill(source, {1, 2, 3});
  Fill(target, {9});
  Node* first = nullptr;
  Node* last = nullptr;
  EXPECT_EQ(source.CutAll(first, last), 3u);
  EXPECT_EQ(Check(source), std::vector<int>{});
  EXPECT_EQ(first->payload, 1);
  EXPECT_EQ(last->payload, 3);
  target.NameOwner(first);
  target.AppendChain(first, last, 3);
  EXPECT_EQ(Check(target), (std::vector<int>{9, 1, 2, 3}));

  // Into an empty list, and an empty cut that appends nothing.
  EXPECT_EQ(target.CutAll(first, last), 4u);
  source.NameOwner(first);
  source.AppendChain(first, last, 4);
  EXPECT_EQ(Check(source), (std::vector<int>{9, 1, 2, 3}));
  EXPECT_EQ(target.CutAll(first, last), 0u);
  source.AppendChain(first, last, 0);
  EXPECT_EQ(Check(source), (std::vector<int>{9, 1, 2, 3}));
  source.Erase(At(source, 1));  // the moved nodes are the new list's own
  EXPECT_EQ(Check(source), (std::vector<int>{9, 2, 3}));
}

TEST(DLinkList, IteratorAndNullNode) {
  List list;
  Fill(list, {1, 2, 3});
  std::vector<int> seen;
  for (List::Iterator it(list.GetHead()); !it.IsEnd(nullptr, nullptr); ++it) seen.push_back(it->payload);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

  List::Iterator end(nullptr);
  (*end).payload = 42;  // the null node: a write reaches no later reader
  EXPECT_EQ((*end).payload, 0);
  EXPECT_EQ(end->next, nullptr);
}

TEST(DLinkList, LockedListsServeSeveralThreads) {
  MTLT::_DLinkList<int> shared;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared, t] {
      MTLT::_DLinkList<int> mine;
      for (int i = 0; i < 100; ++i) {
        const int value = t * 1000 + i;
        auto* node = mine.AddNew(&value);
        shared.AddTail(node);  // shared's lock, then mine's
        if (i % 2) shared.Erase(node);
      }
      EXPECT_EQ(mine.GetCount(), 0u);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(shared.GetCount(), 200u);
  unsigned n = 0;
  for (auto* node = shared.GetHead(); node; node = node->next) {
    EXPECT_EQ(node->payload % 2, 0);
    ++n;
  }
  EXPECT_EQ(n, 200u);
}

}  // namespace
