/*
 * Gives CStatic its runtime class record, with CWnd as its base.
 */
#include "platform/app/CStatic.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
