#include "services/web/WebModule.h"

namespace services {

std::span<const lobby::PageName> WebModule::Pages() const {
  static const lobby::PageName kPages[] = {{kWebPage, "游戏树"}, {kMatchPage, "我的信息页"}};
  return kPages;
}

}  // namespace services
