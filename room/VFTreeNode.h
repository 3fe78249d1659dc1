#pragma once
// The nodes of the game tree: VFTreeNode (the root and grouping nodes), VFGame (a game)
// and VFServer (a game server, one room). A node owns its children, which its tree's
// class map created and destroys; it is loaded from one entry of the hall's
// data-language text (its keys, then one child per element of Subs whose type names a
// registered class followed by "Type").
//
// Paths that come from the hall stay inside the installation: a game's Res (the base
// name of its pictures) and the local pages of Url and RuleUrl must be relative paths
// without drive, scheme or ".." (others are dropped, with a log line); addresses that
// begin with "http:" or "https:" stay web addresses. A server's desk count is kept within
// what a table number can name (0 to 255).
//
// Threads: the UI thread.

#include <cstdint>
#include <vector>

#include "base/ArrayList.h"
#include "base/String.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/LocalPages.h"
#include "room/CPropertySet.h"

namespace VField {
class VFVarBase;
}
namespace room {
class TreeEntry;
class TreeLayouts;
}  // namespace room

class VFGameTree;
class VFGame;
class VFServer;

class VFTreeNode {
 public:
  using ChildList = MTLN::_ArrayList<VFTreeNode*>;

  VFTreeNode() = default;
  virtual ~VFTreeNode();
  VFTreeNode(const VFTreeNode&) = delete;
  VFTreeNode& operator=(const VFTreeNode&) = delete;

  static MTS::_String StaticClassName() { return MTS::_String("VFTreeNode"); }
  virtual MTS::_String GetClassName() const { return StaticClassName(); }
  // Reads the node from a data-language entry (base: the value of a member entry, null
  // for an entry that owns its value); replaces the node name and every key. True.
  virtual bool Load(VField::VFVarBase* entry, void* base);

  // Every child destroyed through the tree's class map, then the list emptied.
  void DestroyChildren();
  // The first direct child with that node name; null for an empty name.
  VFTreeNode* FindChild(const MTS::_String& name) const;
  // The nearest node upward (from itself when asked) of that class, or null.
  VFTreeNode* FindAncestor(const MTS::_String& className, bool includeSelf);
  // The position among the parent's children; -1 when not listed; 0 without parent.
  int GetIndex() const;
  // True when this node is node or lies below it.
  bool IsWithin(const VFTreeNode* node) const;

  // The searches below this node: first every direct child, then each child's subtree in
  // order (a match on one level wins over a deeper one that comes earlier).
  VFServer* FindServerByGID(const GSServerID& id) const;
  // Null for an empty address or port 0.
  VFServer* FindServerByAddress(const MTS::_String& address, std::uint16_t port) const;
  VFGame* FindGameByName(const MTS::_String& name) const;

  // Appends a child made by the tree (its tree and parent are set).
  void AddChild(VFTreeNode* child);
  // A child made and loaded for each entry, in order, by the class its entry type names;
  // an entry of an unregistered class is skipped with its whole subtree. Needs the tree.
  void LoadChildren(const std::vector<room::TreeEntry>& entries);

  const ChildList& GetChildren() const { return children_; }
  unsigned GetChildCount() const { return children_.GetCount(); }
  VFTreeNode* GetChild(unsigned i) const { return i < children_.GetCount() ? children_.GetAt(i) : nullptr; }
  VFGameTree* GetTree() const { return tree_; }
  void SetTree(VFGameTree* tree) { tree_ = tree; }
  VFTreeNode* GetParent() const { return parent_; }
  const MTS::_String& GetNodeName() const { return nodeName_; }
  std::int32_t GetSID() const { return sid_; }
  std::int32_t GetSType() const { return sType_; }
  const MTS::_String& GetRes() const { return res_; }

 protected:
  // The base keys and the children; subclasses add their own keys after it.
  bool LoadBase(const room::TreeEntry& entry);
  // The key layouts of the tree's read in progress, or the caller's own.
  room::TreeLayouts& Layouts(room::TreeLayouts& own) const;

 private:
  template <class Match>
  VFTreeNode* Search(const Match& match) const;

  ChildList children_;
  VFGameTree* tree_ = nullptr;
  VFTreeNode* parent_ = nullptr;
  MTS::_String nodeName_;
  std::int32_t sid_ = 0;
  std::int32_t sType_ = 0;
  MTS::_String res_;
};

class VFGame : public VFTreeNode {
 public:
  static constexpr std::int32_t kTypeWebGame = 1;
  static constexpr std::int32_t kStateMaintenance = 1;

  static MTS::_String StaticClassName() { return MTS::_String("VFGame"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(VField::VFVarBase* entry, void* base) override;

  const MTS::_String& GetName() const { return name_; }
  std::int32_t GetCategory() const { return category_; }
  std::int32_t GetType() const { return type_; }
  std::int32_t GetState() const { return state_; }
  const MTS::_String& GetUrl() const { return url_; }
  const MTS::_String& GetRuleUrl() const { return ruleUrl_; }

 private:
  MTS::_String name_;
  std::int32_t category_ = 0;
  std::int32_t type_ = 0;
  std::int32_t state_ = 0;
  MTS::_String url_;
  MTS::_String ruleUrl_;
};

class VFServer : public VFTreeNode {
 public:
  static constexpr std::int32_t kStateGood = 0;
  static constexpr std::int32_t kStateNormal = 1;
  static constexpr std::int32_t kStateUnavailable = 5;
  static constexpr std::uint16_t kRoomModeSecondSkin = 2;
  static constexpr std::int32_t kMaxDesks = 255;

  static MTS::_String StaticClassName() { return MTS::_String("VFServer"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(VField::VFVarBase* entry, void* base) override;

  const GSServerID& GetServerID() const { return serverId_; }
  const MTS::_String& GetAddress() const { return address_; }
  std::uint16_t GetPort() const { return port_; }
  const MTS::_String& GetModule() const { return module_; }
  const MTS::_String& GetServerName() const { return serverName_; }
  std::int32_t GetOnlineCount() const { return online_; }
  std::int32_t GetDeskCount() const { return desks_; }
  std::int32_t GetState() const { return state_; }
  std::uint16_t GetRoomMode() const { return roomMode_; }
  const CPropertySet& GetProperties() const { return properties_; }
  // The hall's 5/3 update.
  void SetOnlineCount(std::int32_t count) { online_ = count; }
  void SetState(std::int32_t state) { state_ = state; }

  // "级别": 0 when absent.
  std::int32_t GetLevel() const;
  // "星币", "等级", "VIP": 0 and -1 (no limit) when absent.
  void GetGoldRange(std::int64_t& minimum, std::int64_t& maximum) const;
  void GetLevelRange(std::int32_t& minimum, std::int32_t& maximum) const;
  void GetVipRange(std::int32_t& minimum, std::int32_t& maximum) const;
  // Appends the display text of every property in order, leaving out empty ones.
  void GetPropertyTexts(std::vector<MTS::_String>& texts) const;

 private:
  GSServerID serverId_;
  MTS::_String address_;
  std::uint16_t port_ = 0;
  MTS::_String module_;
  MTS::_String serverName_;
  std::int32_t online_ = 0;
  std::int32_t desks_ = 1;
  std::int32_t state_ = kStateUnavailable;
  std::uint16_t roomMode_ = 0;
  CPropertySet properties_;
};

namespace room {

// The node class an entry's type names: the type name without its "Type" suffix (any
// letter case) when the name is longer than the suffix, else the whole name.
MTS::_String ClassOfEntryType(const MTS::_String& typeName);
// Paths and addresses of the installation's own pages (lobby/core/LocalPages.h).
using lobby::IsWebAddress;
using lobby::PageAddress;
using lobby::StaysInInstallation;

}  // namespace room
