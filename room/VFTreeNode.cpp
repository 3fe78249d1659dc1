/*
 * Builds, searches and destroys the game tree. Load wraps the data entry in a TreeEntry; LoadBase
 * reads the common keys and passes the Subs elements to LoadChildren, which creates each child
 * through the tree's class map and calls its Load in turn, so the recursion follows the text. The
 * game and server classes read their own keys after that. A node needs its tree set before Load,
 * because both the class map and the shared key layouts come from it.
 */
#include "room/VFTreeNode.h"

#include <typeinfo>

#include "framework/VFGSManager.h"
#include "framework/VFVarBase.h"
#include "room/VFGameTree.h"
#include "room/VFTreeEntry.h"

namespace {

void LogDroppedPath(const char* key, const MTS::_String& node, const MTS::_String& path) {
  VField::VFGSManager::GetMainLog().Printf("游戏列表: 节点%s的%s不在安装目录内, 不用: %s", node.GetString(), key,
                                           path.GetString());
}

}  // namespace

// ---- VFTreeNode ----

VFTreeNode::~VFTreeNode() { DestroyChildren(); }

// Children go back to the class map that LoadChildren creates them from, so the tree and its map
// must still exist when its nodes are destroyed. Each child's destructor does the same for its own
// children.
void VFTreeNode::DestroyChildren() {
  // Siblings come in runs of one class: its binder is looked up once per run (a class
  // gives one class name).
  const std::type_info* runClass = nullptr;
  BinderAbstract<VFTreeNode>* binder = nullptr;
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    VFTreeNode* child = children_.GetAt(i);
    if (!child) continue;
    if (!tree_) {
      delete child;  // a node outside any tree owns its children all the same
      continue;
    }
    // Comparing type_info avoids building a class name for each child. The type_info object
    // outlives the child, so runClass stays valid after Destroy.
    if (!runClass || typeid(*child) != *runClass) {
      runClass = &typeid(*child);
      binder = tree_->GetNodeClasses().Find(child->GetClassName());
    }
    if (binder) binder->Destroy(child);
  }
  children_.Clear();
}

// Only the child itself gets the tree, not the nodes below it, and it is not taken out of an
// earlier parent's list.
void VFTreeNode::AddChild(VFTreeNode* child) {
  if (!child) return;
  child->tree_ = tree_;
  child->parent_ = this;
  children_.Add(child);
}

room::TreeLayouts& VFTreeNode::Layouts(room::TreeLayouts& own) const { return tree_ ? tree_->GetLayouts() : own; }

bool VFTreeNode::Load(VField::VFVarBase* entry, void* base) {
  // Declared before the entry, which keeps a pointer to the set that Layouts picks; that set is
  // this one when the node has no tree.
  room::TreeLayouts own;
  return LoadBase(room::TreeEntry(entry, base, Layouts(own)));
}

// Children are added to those already there, so a node that is to be read afresh needs
// DestroyChildren first. An empty entry leaves the name and texts empty and the numbers 0.
bool VFTreeNode::LoadBase(const room::TreeEntry& entry) {
  using room::TreeKey;
  nodeName_ = entry.Name();
  sid_ = entry.Int(TreeKey::kSID, 0);
  sType_ = entry.Int(TreeKey::kSType, 0);
  res_ = entry.Text(TreeKey::kRes);
  if (!room::StaysInInstallation(res_)) {
    // Logged before the path is cleared, since the line prints it.
    LogDroppedPath("Res", nodeName_, res_);
    res_ = MTS::_String();
  }
  if (entry.Has(TreeKey::kSubs)) LoadChildren(entry.Elements(TreeKey::kSubs));
  return true;
}

void VFTreeNode::LoadChildren(const std::vector<room::TreeEntry>& entries) {
  if (!tree_) return;
  // Siblings come in runs of one type: the class of their nodes is looked up once per run.
  bool looked = false;
  VField::VFTypeBase* runType = nullptr;
  BinderAbstract<VFTreeNode>* binder = nullptr;
  for (const room::TreeEntry& sub : entries) {
    VField::VFTypeBase* type = sub.Var() ? sub.Var()->GetType() : nullptr;
    // runType starts as null, which is also the type of an entry without a variable; looked makes
    // the first entry do its lookup in that case too.
    if (!looked || type != runType) {
      looked = true;
      runType = type;
      binder = tree_->GetNodeClasses().Find(room::ClassOfEntryType(sub.TypeName()));
    }
    VFTreeNode* child = binder ? binder->Create() : nullptr;
    if (!child) continue;
    // Set before Load, although AddChild sets it again: without a tree the child's own
    // LoadChildren would return at once and its subtree would be lost. The parent is still null
    // during Load.
    child->tree_ = tree_;
    child->Load(sub.Var(), sub.Base());
    AddChild(child);
  }
}

// Without the test for an empty name, the first unnamed child would match.
VFTreeNode* VFTreeNode::FindChild(const MTS::_String& name) const {
  if (name.IsEmpty()) return nullptr;
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    VFTreeNode* child = children_.GetAt(i);
    if (child && child->nodeName_ == name) return child;
  }
  return nullptr;
}

// The class name must match exactly: a search for "VFTreeNode" passes over a VFGame, although that
// derives from it.
VFTreeNode* VFTreeNode::FindAncestor(const MTS::_String& className, bool includeSelf) {
  for (VFTreeNode* node = includeSelf ? this : parent_; node; node = node->parent_)
    if (node->GetClassName() == className) return node;
  return nullptr;
}

int VFTreeNode::GetIndex() const {
  if (!parent_) return 0;
  const ChildList& siblings = parent_->children_;
  for (unsigned i = 0; i < siblings.GetCount(); ++i)
    if (siblings.GetAt(i) == this) return static_cast<int>(i);
  return -1;
}

// The walk stops at the root, so a null node gives false.
bool VFTreeNode::IsWithin(const VFTreeNode* node) const {
  for (const VFTreeNode* n = this; n; n = n->parent_)
    if (n == node) return true;
  return false;
}

// The node itself is not tested. This is not a strict search by depth: a match three levels down
// under the first child is found before one two levels down under the second.
template <class Match>
VFTreeNode* VFTreeNode::Search(const Match& match) const {
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    VFTreeNode* child = children_.GetAt(i);
    if (child && match(*child)) return child;
  }
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    VFTreeNode* child = children_.GetAt(i);
    if (!child) continue;
    if (VFTreeNode* found = child->Search(match)) return found;
  }
  return nullptr;
}

// The class name is compared before the cast, which is valid only for a VFServer.
VFServer* VFTreeNode::FindServerByGID(const GSServerID& id) const {
  return static_cast<VFServer*>(Search([&](const VFTreeNode& node) {
    return node.GetClassName() == VFServer::StaticClassName() &&
           static_cast<const VFServer&>(node).GetServerID() == id;
  }));
}

VFServer* VFTreeNode::FindServerByAddress(const MTS::_String& address, std::uint16_t port) const {
  // A server loaded without OIp and OPort has exactly these values and would otherwise match.
  if (address.IsEmpty() || port == 0) return nullptr;
  return static_cast<VFServer*>(Search([&](const VFTreeNode& node) {
    if (node.GetClassName() != VFServer::StaticClassName()) return false;
    const auto& server = static_cast<const VFServer&>(node);
    return server.GetAddress() == address && server.GetPort() == port;
  }));
}

// Compares the Name key, not the node name that FindChild uses. An empty name finds the first game
// without a Name.
VFGame* VFTreeNode::FindGameByName(const MTS::_String& name) const {
  return static_cast<VFGame*>(Search([&](const VFTreeNode& node) {
    return node.GetClassName() == VFGame::StaticClassName() && static_cast<const VFGame&>(node).GetName() == name;
  }));
}

// ---- VFGame ----

bool VFGame::Load(VField::VFVarBase* entry, void* base) {
  using room::TreeKey;
  room::TreeLayouts own;
  const room::TreeEntry node(entry, base, Layouts(own));
  // This loads the children as well, so their Load cannot rely on this game's own keys, which are
  // read only below.
  if (!LoadBase(node)) return false;
  name_ = node.Text(TreeKey::kName);
  state_ = node.Int(TreeKey::kState, 0);
  url_ = node.Text(TreeKey::kUrl);
  ruleUrl_ = node.Text(TreeKey::kRuleUrl);
  category_ = node.Int(TreeKey::kCategory, 0);
  type_ = node.Int(TreeKey::kType, 0);
  // Only a web game's Url is turned into a page address; for other types it stays as the hall sent
  // it. The type must therefore be read first.
  if (type_ == kTypeWebGame) {
    const MTS::_String given = url_;
    url_ = room::PageAddress(given);
    // An absent Url is empty from the start and is not logged; only one that PageAddress turned
    // down is.
    if (url_.IsEmpty() && !given.IsEmpty()) LogDroppedPath("Url", GetNodeName(), given);
  }
  if (!ruleUrl_.IsEmpty()) {
    const MTS::_String given = ruleUrl_;
    ruleUrl_ = room::PageAddress(given);
    if (ruleUrl_.IsEmpty()) LogDroppedPath("RuleUrl", GetNodeName(), given);
  }
  return true;
}

// ---- VFServer ----

bool VFServer::Load(VField::VFVarBase* entry, void* base) {
  using room::TreeKey;
  room::TreeLayouts own;
  const room::TreeEntry node(entry, base, Layouts(own));
  if (!LoadBase(node)) return false;
  // Reset first, because the reads below use the current fields as fallbacks: a second Load
  // without GID would otherwise keep the old id.
  serverId_ = GSServerID{};
  const room::TreeEntry id = node.Record(TreeKey::kGID);
  // The range is applied before the cast: a kind of 300 becomes 255, where the cast alone would
  // wrap it to 44.
  serverId_.kind = static_cast<std::uint8_t>(id.Int(TreeKey::kKind, serverId_.kind, 0, 0xFF));
  serverId_.number = static_cast<std::uint16_t>(id.Int(TreeKey::kNum, serverId_.number, 0, 0xFFFF));
  address_ = node.Text(TreeKey::kOIp);
  port_ = static_cast<std::uint16_t>(node.Int(TreeKey::kOPort, 0, 0, 0xFFFF));
  module_ = node.Text(TreeKey::kModule);
  serverName_ = node.Text(TreeKey::kSName);
  online_ = node.Int(TreeKey::kCount, 0);
  // An absent count gives 1 desk, a given 0 stays 0, and 300 becomes 255.
  desks_ = node.Int(TreeKey::kDskNum, 1, 0, kMaxDesks);
  // A loaded server without a State counts as good, while one that was never loaded keeps the
  // member's default, unavailable.
  state_ = node.Int(TreeKey::kState, kStateGood);
  roomMode_ = static_cast<std::uint16_t>(node.Int(TreeKey::kRoomMode, 0, 0, 0xFFFF));
  properties_.Parse(node.Text(TreeKey::kPStr));
  return true;
}

// A property of that name but of another type counts as absent, since the cast then gives null
// just as for a missing one.
std::int32_t VFServer::GetLevel() const {
  const auto* level = dynamic_cast<const IPropertySingle<int>*>(properties_.Find(MTS::_String("级别")));
  return level ? level->value : 0;
}

// The maximum of -1 lies below the minimum, so a caller must check for it before comparing an
// amount with the range.
void VFServer::GetGoldRange(std::int64_t& minimum, std::int64_t& maximum) const {
  const auto* range = dynamic_cast<const IPropertyRange<std::int64_t>*>(properties_.Find(MTS::_String("星币")));
  minimum = range ? range->minimum : 0;
  maximum = range ? range->maximum : -1;
}

namespace {

// The cast needs the exact stored type: a range of 64-bit values, as used for the gold, would
// count as absent here.
void Range32Of(const CPropertySet& set, const char* name, std::int32_t& minimum, std::int32_t& maximum) {
  const auto* range = dynamic_cast<const IPropertyRange<int>*>(set.Find(MTS::_String(name)));
  minimum = range ? range->minimum : 0;
  maximum = range ? range->maximum : -1;
}

}  // namespace

void VFServer::GetLevelRange(std::int32_t& minimum, std::int32_t& maximum) const {
  Range32Of(properties_, "等级", minimum, maximum);
}

void VFServer::GetVipRange(std::int32_t& minimum, std::int32_t& maximum) const {
  Range32Of(properties_, "VIP", minimum, maximum);
}

void VFServer::GetPropertyTexts(std::vector<MTS::_String>& texts) const {
  const CPropertyRegistry& registry = CPropertyRegistry::GetInstance();
  for (unsigned i = 0; i < properties_.GetCount(); ++i) {
    const IProperty* property = properties_.GetAt(i);
    if (!property) continue;
    const MTS::_String text = registry.GetDisplayText(*property);
    if (!text.IsEmpty()) texts.push_back(text);
  }
}

// ---- paths ----

namespace room {

// SubString counts from 1. "VFGameType" has 10 characters: the 4 from position 7 are "Type", and
// the first 6 give "VFGame". The bare name "Type" is too short and stays whole.
MTS::_String ClassOfEntryType(const MTS::_String& typeName) {
  const int length = typeName.GetLength();
  if (length >= 5 && typeName.SubString(length - 3, 4) == "Type") return typeName.SubString(1, length - 4);
  return typeName;
}

}  // namespace room
