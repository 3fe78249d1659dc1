// The toolkit's classes in the control registry, entered once per process by the first
// control manager.

#include <mutex>

#include "ui/controls/UIBtn.h"
#include "ui/controls/UIMoveText.h"
#include "ui/controls/UIPage.h"
#include "ui/controls/UIProgress.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/UIMgr.h"

// Enters the control types under their class names. The flag is a function static, so it is shared
// by the whole process: later calls do nothing, and a thread that arrives during the first call
// waits until the registry is filled.
void CUIMgr::RegisterToolkitClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    BinderMap<CUIWnd>& registry = Registry();
    registry.Register<CUIWnd>(MTS::_String("CUIWnd"));
    // CUIBtn::GetClassName returns this same string; the literals for CUIMoveText and CUIPage
    // below must stay equal to their own StaticClassName.
    registry.Register<CUIBtn>(CUIBtn::StaticClassName());
    registry.Register<CUIStatic>(CUIStatic::StaticClassName());
    registry.Register<CUILink>(MTS::_String("CUILink"));
    registry.Register<CUILink2>(MTS::_String("CUILink2"));
    registry.Register<CUIProgress>(MTS::_String("CUIProgress"));
    registry.Register<CUIGroup>(MTS::_String("CUIGroup"));
    registry.Register<CUIMoveText>(MTS::_String("CUIMoveText"));
    registry.Register<CUIPage>(MTS::_String("CUIPage"));
    registry.Register<CUIPicWnd>(MTS::_String("CUIPicWnd"));
    registry.Register<CUINumber>(MTS::_String("CUINumber"));
  });
}
