#pragma once
// VField::VFLightT: the built-in type "VFLightType": one light of a scene.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFLightT : public VFCompoundT<VFLightT> {
 public:
  static constexpr const char* kRegisteredName = "VFLightType";
  static constexpr const char* kDescription = "场景单光源设置";

  explicit VFLightT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  // No one-line text: such values exist in text only as blocks.
  MTS::_String& ValueToText(void*, MTS::_String& text, int) override { return text; }
  bool TextToValue(void*, VFTextReader&, bool) override { return true; }

  static void AddMembers(VFTypeBase& type) {
    Member(type, "Type", "VFDWORDType", "光模式:1:点光源; 2:探照灯; 3:直射光");
    Member(type, "LightColor", "VFVector4Type", "光颜色");
    Member(type, "LightSpecularColor", "VFVector4Type", "光反射强度");
    Member(type, "LightAmbientColor", "VFVector4Type", "光环境颜色");
    Member(type, "LightPosition", "VFVector3Type", "光的位置");
    Member(type, "LightDir", "VFVector3Type", "光方向（向量方向）");
  }
};

}  // namespace VField
