/*
 * Defines the run-time class record that names CWnd as the base of CScrollBar.
 */
#include "platform/app/CScrollBar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
