// A data-language entry read by the full reader, with the installation's UI and lobby
// types registered (the program's own files are read by this reader).

#include "FuzzSupport.h"
#include "framework/VFTextReader.h"
#include "framework/VFVarBase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  const fuzz::TypesFor registry("UI/Toolkit.h;UI/Lobby.h;Update/GameServer.h;ConfigTypes.h");
  VField::VFVarBase* variable = new VField::VFVarBase();
  VField::VFTextReader reader(fuzz::Text(data, size), "\n");
  variable->ReadText(reader, nullptr, false);
  delete variable;
  return 0;
}
