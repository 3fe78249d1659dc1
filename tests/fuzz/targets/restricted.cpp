// Data-language text from a server, read by the restricted reader with the game tree's
// accepted types, the way the hall's tree and node texts are read.

#include "FuzzSupport.h"
#include "framework/VFRestrictedReader.h"
#include "framework/VFVarBase.h"
#include "room/VFGameTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  const fuzz::TypesFor registry("UI/Toolkit.h;UI/Lobby.h;Update/GameServer.h");
  VField::VFRestrictedReader reader(MTS::_String(VFGameTree::AcceptedTypes()), VFGameTree::kMaxNesting);
  VField::VFVarBase* variable = new VField::VFVarBase();
  reader.Read(variable, fuzz::Text(data, size));
  delete variable;
  return 0;
}
