/*
 * Logs why a skin piece is unusable; the key holds place and name only, so a piece logged as
 * missing isn't logged again for a wrong class.
 */
#include "ui/core/FindControl.h"

#include <string>

#include "ui/core/UiLog.h"

namespace ui {

void ReportControl(const char* where, const char* name, const char* wanted, const CUIWnd* found) {
  const std::string key = std::string("FindControl|") + where + "|" + name;
  if (!found)
    LogOnce(key, "界面脚本: %s 没有控件 %s (%s), 不用它的功能", where, name, wanted);
  else
    LogOnce(key, "界面脚本: %s 的控件 %s 是 %s, 不是 %s, 不用它的功能", where, name, found->GetClassName().GetString(),
            wanted);
}

}  // namespace ui
