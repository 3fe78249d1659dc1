// Type-definition text, compiled as the type files are: each definition registers its
// type, later ones may use earlier ones. The registry starts empty for every input.

#include "FuzzSupport.h"
#include "framework/TypeFile.h"
#include "framework/VFTypeManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  VField::ResetTypeSystem();
  VField::VFTypeManager::GetInstance();
  const std::string path = fuzz::WriteInput("Input.h", data, size);
  VField::LoadTypeFiles(MTS::_String("Input.h"), fuzz::DataFolder());
  (void)path;
  VField::ResetTypeSystem();
  return 0;
}
