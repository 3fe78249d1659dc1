/*
 * Creates the one manager on the first call and returns it.
 */
#include "ui/res/ResMgr.h"

CResMgr& CResMgr::GetInstance() {
  static CResMgr manager;
  return manager;
}
