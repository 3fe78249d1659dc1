/*
 * Defines the run-time class data of CButton, with CWnd as its base.
 */
#include "platform/app/CButton.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
