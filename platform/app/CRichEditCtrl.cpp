/*
 * Defines the run-time class record that names CWnd as the base of CRichEditCtrl.
 */
#include "platform/app/CRichEditCtrl.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)
