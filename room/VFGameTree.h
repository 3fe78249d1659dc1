#pragma once
// VFGameTree: the games and game servers the hall sends, as a tree of nodes under one
// root that lives as long as the tree. The hall sends the tree as data-language text in
// chunks (5/5, for the node at a path, always the root here) and single server nodes
// the same way (5/6); a complete text replaces the target node's subtree. 5/3 updates
// online counts and states.
//
// The text comes from outside the program, so it is read by the framework's restricted
// reader: only the tree's node types and the plain value types they are built of are
// accepted (class-loading, include, file and pointer types never), within bounds of
// size and nesting; a refused text leaves the target node without children, as a text
// that does not read. A chunk buffer does not grow beyond the same size bound.
//
// Node pointers held elsewhere are valid until their subtree is replaced; listeners hear
// of every replacement before the old nodes go and after the new ones are in, so the
// grid can find its nodes again by their names instead of drawing freed ones.
//
// Threads: the UI thread (the hall's messages arrive through the main window).

#include <cstdint>
#include <vector>

#include "base/StringMulCode.h"
#include "room/VFTreeEntry.h"
#include "room/VFTreeNode.h"
#include "ui/core/Binder.h"

class VFPayload;
class VFCliConnector;

namespace VField {
class VFVarBase;
}

// Told of changes of the tree. UI thread.
class IGameTreeListener {
 public:
  // The children of node (and everything below) are about to be destroyed and read again.
  virtual void OnSubtreeReplacing(VFTreeNode* node) = 0;
  virtual void OnSubtreeReplaced(VFTreeNode* node) = 0;
  // A node's own keys changed (a 5/3 count or state, a 5/6 text).
  virtual void OnNodeChanged(VFTreeNode* node) = 0;
  // The tree goes; no node of it may be used afterwards.
  virtual void OnTreeGone(VFGameTree* tree) = 0;

 protected:
  ~IGameTreeListener() = default;
};

class VFGameTree {
 public:
  // The size bound of one complete text (tree or node), and the nesting bound.
  static constexpr int kMaxTextBytes = 8 << 20;
  static constexpr int kMaxNesting = 16;
  // The types a tree text may name.
  static const char* AcceptedTypes();

  VFGameTree();
  virtual ~VFGameTree();
  VFGameTree(const VFGameTree&) = delete;
  VFGameTree& operator=(const VFGameTree&) = delete;

  // One chunk of tree text for the node at the path (flags: TreeMsg::kFirstChunk,
  // kLastChunk; 0 does nothing).
  void OnTreeText(const MTS::_String& text, std::uint8_t flags, const MTS::_String& path);
  // One chunk of one server node's text.
  void OnNodeText(const MTS::_String& text, std::uint8_t flags, const GSServerID& id);

  // The hall's messages. 5/5: the chunk goes to the root; the flags are returned (the
  // caller shows its box for 0 and sends 5/7 after the last chunk); -1 for a package too
  // short for its head, which changes nothing.
  int OnTreeTextMsg(const VFPayload& package);
  // 5/6: ignored unless the id's kind is 4.
  void OnNodeTextMsg(const VFPayload& package);
  // 5/3: every entry the package holds, in order; ids without node are skipped.
  void OnServerStateMsg(const VFPayload& package);

  // Empty path: the root; else the node reached by the dotted segments, or null.
  VFTreeNode* FindByPath(const MTS::_String& path) const;
  VFServer* FindServerByGID(const GSServerID& id) const { return root_->FindServerByGID(id); }
  VFServer* FindServerByAddress(const MTS::_String& address, std::uint16_t port) const {
    return root_->FindServerByAddress(address, port);
  }
  VFGame* FindGameByName(const MTS::_String& name) const { return root_->FindGameByName(name); }
  // Destroys every node under the root.
  void Clear();

  VFTreeNode* GetRoot() const { return root_; }
  BinderMap<VFTreeNode>& GetNodeClasses() { return nodeClasses_; }
  // Where the keys of the tree's types lie, for the read in progress.
  room::TreeLayouts& GetLayouts() { return layouts_; }
  // The tree text as assembled so far (kept after a read until the next first chunk).
  const MTS::_StringMulCode& GetTreeText() const { return treeText_.text; }

  void AddListener(IGameTreeListener* listener);
  void RemoveListener(IGameTreeListener* listener);

 private:
  struct ChunkBuffer {
    MTS::_StringMulCode text{MTS::_String(), "\n"};
    bool overflow = false;  // a chunk did not fit: the text is refused at its end
  };
  // Steps 1 to 3 of the chunk assembly; true when the last chunk has arrived.
  bool Append(ChunkBuffer& buffer, const MTS::_String& chunk, std::uint8_t flags);
  // Destroys the target's children and reads the buffer's entry into it.
  void Replace(VFTreeNode* target, const ChunkBuffer& buffer);
  template <class F>
  void Tell(const F& f);

  BinderMap<VFTreeNode> nodeClasses_;
  VFTreeNode* root_;
  ChunkBuffer treeText_;
  ChunkBuffer nodeText_;
  std::vector<IGameTreeListener*> listeners_;
  room::TreeLayouts layouts_;
};
