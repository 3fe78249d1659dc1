/*
 * Defines the run-time class record that names CWnd as the base of CProgressCtrl.
 */
#include "platform/app/CProgressCtrl.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
