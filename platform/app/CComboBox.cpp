/*
 * Defines the run-time class data of CComboBox, with CWnd as its base.
 */
#include "platform/app/CComboBox.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)
