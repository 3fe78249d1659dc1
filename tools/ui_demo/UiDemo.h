#pragma once
// The toolkit's demonstration dialog: a skinned dialog built entirely from the node
// 界面演示 of the installation's UIConfig.ini, with its animations driven by a tick
// thread through the updater list.
//
// Threads: the dialog on the UI thread; the ticker on its own thread.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "ui/frames/VarDialog.h"

namespace uidemo {

inline constexpr UINT kTemplateId = 9001;
// The script identifiers of the demonstration's controls, as they arrive (plus 4).
inline constexpr int kOk = 1 + 4;
inline constexpr int kShowTip = 13 + 4;
inline constexpr int kPages = 12 + 4;
inline constexpr int kSiteLink = 10 + 4;

// Registers the dialog's template (a borderless popup; the script places and sizes it).
void RegisterTemplate();

// Loads what the program reads at start: the string table, UIFont.ini, UIConfig.ini
// (from the current folder, which is the installation folder). False with the start-up
// box of the program when UIConfig.ini does not read.
bool LoadInstallation();

class DemoDialog : public CVarDialog {
 public:
  DemoDialog() : CVarDialog(kTemplateId, nullptr) {}

  BOOL OnInitDialog() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;
  CXInfoTip& Balloon() { return balloon_; }
  void OnCancel() override;

  // Called when the dialog has been closed (the program ends its loop then).
  std::function<void()> onClosed;

  // Starts the animations at the tick clock's time now.
  void StartAnimations(float now);
  const std::string& LastCommand() const { return last_; }

 private:
  void SetStatus(const char* text);
  std::string last_;
  CXInfoTip balloon_;
};

// The application's tick thread: every 25 ms the updater list's Tick with the seconds
// since the ticker started.
class Ticker {
 public:
  Ticker();
  ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;
  static float Now();

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace uidemo
