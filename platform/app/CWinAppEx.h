#pragma once
// The extended application base the client derives from; it adds nothing the client uses
// to CWinApp. Threads: see CWinApp.

#include "platform/app/CWinApp.h"

class CWinAppEx : public CWinApp {
 public:
  using CWinApp::CWinApp;
};
