/*
 * Defines the runtime class data that CEdit.h declares with DECLARE_DYNAMIC.
 */
#include "platform/app/CEdit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)
