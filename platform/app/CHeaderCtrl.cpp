/*
 * Defines the runtime class data that CHeaderCtrl.h declares with DECLARE_DYNAMIC.
 */
#include "platform/app/CHeaderCtrl.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
