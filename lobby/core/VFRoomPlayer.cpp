#include "lobby/core/VFRoomPlayer.h"

#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFCliManager.h"

bool VFRoomPlayer::BindPlayer(const VField::GSGlobalID& key) {
  // Only player objects can sit in a place: a server object of kind 4 is no player.
  if (key.kind != ObjectKind::kPlayer) return false;
  VFCliManager& manager = *VFCliManager::GetInstance();
  if (auto* found = dynamic_cast<VFPlayerObject*>(manager.FindObject(key))) {
    found->AddRef();
    player = found;
    return true;
  }
  auto* created = dynamic_cast<VFPlayerObject*>(manager.CreateObject(key));
  if (!created) return false;
  created->Key().kind = key.kind;
  created->Key().id = key.id;
  player = created;
  return true;
}
