/*
 * Assembles the hall's chunked text and turns it into game and server nodes. A message handler
 * checks the package head and passes the chunk on to Append, which reports when the last one is
 * in; Replace then swaps the target's children for what the text holds. Tree text and node text
 * have separate buffers, so chunks of the two may interleave. Replace and Clear tell the listeners
 * before the old nodes go and again once the change is done.
 */
#include "room/VFGameTree.h"

#include <algorithm>
#include <memory>

#include "framework/VFGSManager.h"
#include "framework/VFRestrictedReader.h"
#include "framework/VFVarBase.h"
#include "lobby/core/VFPayload.h"
#include "room/VFGameTreeWire.h"

namespace {

struct VarDeleter {
  void operator()(VField::VFVarBase* variable) const { delete variable; }
};
using VarPtr = std::unique_ptr<VField::VFVarBase, VarDeleter>;

}  // namespace

const char* VFGameTree::AcceptedTypes() {
  return "VFTreeNodeType;VFGameType;VFServerType;VFServerIDType;VFListType;VFNullType;"
         "VFStringType;VFIntType;VFWORDType;VFByteType;VFShortType;VFDWORDType;VFInt64Type;VFBoolType";
}

VFGameTree::VFGameTree() {
  // Registration comes first because the root is itself created through this map; the destructor
  // gives it back to the same map.
  nodeClasses_.Register<VFTreeNode>(VFTreeNode::StaticClassName());
  nodeClasses_.Register<VFGame>(VFGame::StaticClassName());
  nodeClasses_.Register<VFServer>(VFServer::StaticClassName());
  root_ = nodeClasses_.Create(VFTreeNode::StaticClassName());
  root_->SetTree(this);
}

VFGameTree::~VFGameTree() {
  // A copy is walked, so a listener may call RemoveListener from OnTreeGone. The nodes still exist
  // while listeners are told.
  const std::vector<IGameTreeListener*> listeners = listeners_;
  for (IGameTreeListener* listener : listeners) listener->OnTreeGone(this);
  listeners_.clear();
  nodeClasses_.Destroy(root_, root_->GetClassName());
}

void VFGameTree::AddListener(IGameTreeListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void VFGameTree::RemoveListener(IGameTreeListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <class F>
void VFGameTree::Tell(const F& f) {
  // A listener may leave while it is told.
  const std::vector<IGameTreeListener*> listeners = listeners_;
  // The copy keeps the loop valid when the list changes, and the second look skips a listener
  // removed by an earlier one. One added meanwhile first hears the next event.
  for (IGameTreeListener* listener : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) f(listener);
}

// ---- chunks ----

bool VFGameTree::Append(ChunkBuffer& buffer, const MTS::_String& chunk, std::uint8_t flags) {
  if (flags & TreeMsg::kFirstChunk) {
    buffer.text = MTS::_StringMulCode(MTS::_String(), "\n");
    buffer.overflow = false;
  }
  // A text of exactly 8388608 bytes still fits. A chunk that would pass this is dropped and logged
  // once; the flag stays up until the next first chunk, so a shorter chunk that fits later cannot
  // make the text readable again.
  if (buffer.text.GetLength() + chunk.GetLength() > kMaxTextBytes) {
    if (!buffer.overflow)
      VField::VFGSManager::GetMainLog().Printf("游戏列表: 文本超过%d字节, 不再接收", kMaxTextBytes);
    buffer.overflow = true;
  } else {
    buffer.text += chunk;
  }
  return (flags & TreeMsg::kLastChunk) != 0;
}

void VFGameTree::OnTreeText(const MTS::_String& text, std::uint8_t flags, const MTS::_String& path) {
  if (flags == 0) return;
  if (!Append(treeText_, text, flags)) return;
  if (VFTreeNode* target = FindByPath(path)) Replace(target, treeText_);
}

void VFGameTree::OnNodeText(const MTS::_String& text, std::uint8_t flags, const GSServerID& id) {
  if (flags == 0) return;
  if (!Append(nodeText_, text, flags)) return;
  VFServer* target = FindServerByGID(id);
  if (!target) return;
  Replace(target, nodeText_);
  // Sent after a refused text too: Replace reports no failure, and the server node itself stays,
  // without children.
  Tell([target](IGameTreeListener* l) { l->OnNodeChanged(target); });
}

void VFGameTree::Replace(VFTreeNode* target, const ChunkBuffer& buffer) {
  Tell([target](IGameTreeListener* l) { l->OnSubtreeReplacing(target); });
  target->DestroyChildren();
  VarPtr entry(new VField::VFVarBase());
  entry->SetGlobal(false);
  VField::VFRestrictedReader reader(MTS::_String(AcceptedTypes()), kMaxNesting, kMaxTextBytes);
  if (buffer.overflow) {
    VField::VFGSManager::GetMainLog().Printf("游戏列表: 文本过长, 不读");
  } else if (!reader.Read(entry.get(), buffer.text)) {
    VField::VFGSManager::GetMainLog().Printf("游戏列表: 文本不读: %s", reader.GetError().GetString());
  } else {
    layouts_.Clear();
    // For the root, the entry's elements become its children directly. Any other target loads the
    // entry itself, so its own keys change too.
    if (target == root_)
      root_->LoadChildren(room::TreeEntry(entry.get(), nullptr, layouts_).Elements());
    else
      target->Load(entry.get(), nullptr);
    layouts_.Clear();
  }
  // The entry's elements are gone before anyone looks at the new nodes.
  entry.reset();
  Tell([target](IGameTreeListener* l) { l->OnSubtreeReplaced(target); });
}

// The chunk buffers are left alone, so a text half received goes on assembling and fills the tree
// at its last chunk.
void VFGameTree::Clear() {
  Tell([this](IGameTreeListener* l) { l->OnSubtreeReplacing(root_); });
  root_->DestroyChildren();
  Tell([this](IGameTreeListener* l) { l->OnSubtreeReplaced(root_); });
}

// ---- lookups ----

VFTreeNode* VFGameTree::FindByPath(const MTS::_String& path) const {
  if (path.IsEmpty()) return root_;
  MTS::_StringMulCode segments(path.Trim(1), ".");
  VFTreeNode* node = root_;
  // For "a.b" this takes the root's child a, then that node's child b.
  for (MTS::_String segment = segments.GetFirst(); !segments.IsEnd(); segment = segments.GetNext()) {
    node = node->FindChild(segment);
    if (!node) return nullptr;
  }
  return node;
}

// ---- the hall's messages ----

int VFGameTree::OnTreeTextMsg(const VFPayload& package) {
  const auto* head = package.Record<VFTreeTextMsg>();
  if (!head) return -1;
  // A length beyond the package takes what the package holds.
  OnTreeText(package.Text(sizeof(VFTreeTextMsg), head->length), head->flags, MTS::_String());
  return head->flags;
}

void VFGameTree::OnNodeTextMsg(const VFPayload& package) {
  const auto* head = package.Record<VFNodeTextMsg>();
  if (!head || head->server.kind != ObjectKind::kServerObject) return;
  OnNodeText(package.Text(sizeof(VFNodeTextMsg), head->length), head->flags, head->server);
}

void VFGameTree::OnServerStateMsg(const VFPayload& package) {
  const auto* head = package.Record<VFServerStateMsg>();
  if (!head) return;
  const int count = package.Clamp(head->count, sizeof(VFServerStateEntry), sizeof(VFServerStateMsg));
  for (int i = 0; i < count; ++i) {
    const auto* entry =
        package.Record<VFServerStateEntry>(static_cast<int>(sizeof(VFServerStateMsg) + i * sizeof(VFServerStateEntry)));
    // Entries apply in order: if an id comes twice, the later values stand and listeners are told
    // both times.
    VFServer* server = entry ? FindServerByGID(entry->server) : nullptr;
    if (!server) continue;
    server->SetOnlineCount(entry->online);
    server->SetState(entry->state);
    Tell([server](IGameTreeListener* l) { l->OnNodeChanged(server); });
  }
}
