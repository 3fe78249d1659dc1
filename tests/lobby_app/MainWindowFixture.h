#pragma once
// The main window's test fixture lives in MainWindowTest.h (with its .cpp).
#include "MainWindowTest.h"
