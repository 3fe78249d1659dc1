// The hall's game tree: the text of 5/5 in chunks (the first input byte sets the chunk
// length), then the same text as each server's own node text (5/6), every server's
// properties read as the grid reads them, and the servers' states (5/3). The text ends at
// the input's first NUL; what follows it is the whole 5/3 package (code, sub-command,
// count, entries).

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "FuzzSupport.h"
#include "lobby/core/VFPayload.h"
#include "room/VFGameTree.h"
#include "room/VFGameTreeWire.h"
#include "room/VFTreeNode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  const fuzz::TypesFor registry("UI/Toolkit.h;UI/Lobby.h;Update/GameServer.h");
  if (size < 1) return 0;
  const std::size_t chunk = 1 + data[0] * 64u;
  ++data;
  --size;
  const std::uint8_t* state = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t stateSize = state ? size - static_cast<std::size_t>(state - data) - 1 : 0;
  if (state) {
    size = static_cast<std::size_t>(state - data);
    ++state;
  }
  VFGameTree tree;
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(chunk, size - at);
    std::uint8_t flags = 0;
    if (at == 0) flags |= TreeMsg::kFirstChunk;
    if (at + n >= size) flags |= TreeMsg::kLastChunk;
    tree.OnTreeText(fuzz::Text(data + at, n), flags, MTS::_String());
    at += n;
  } while (at < size);

  std::vector<GSServerID> servers;
  std::function<void(VFTreeNode*)> collect = [&](VFTreeNode* node) {
    if (auto* server = dynamic_cast<VFServer*>(node)) {
      servers.push_back(server->GetServerID());
      std::int64_t gold[2];
      std::int32_t range[2];
      server->GetGoldRange(gold[0], gold[1]);
      server->GetLevelRange(range[0], range[1]);
      server->GetVipRange(range[0], range[1]);
      std::vector<MTS::_String> texts;
      server->GetPropertyTexts(texts);
    }
    for (unsigned i = 0; i < node->GetChildCount(); ++i) collect(node->GetChild(i));
  };
  collect(tree.GetRoot());
  for (const GSServerID& id : servers)
    tree.OnNodeText(fuzz::Text(data, size), TreeMsg::kFirstChunk | TreeMsg::kLastChunk, id);
  // A view of exactly the package's bytes: a read past them is a fault the sanitizer sees.
  if (state) {
    const std::vector<std::uint8_t> package(state, state + stateSize);
    tree.OnServerStateMsg(VFPayload(package.data(), static_cast<int>(package.size())));
  }
  return 0;
}
