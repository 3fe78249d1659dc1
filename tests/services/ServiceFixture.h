#pragma once
// The services' end-to-end fixture: the program started on the build's installation and
// taken into the demo hall (in the test process), its pages found by name, and the
// lobby's boxes found, read and answered.

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "HallEntry.h"
#include "HallFixture.h"
#include "base/String.h"
#include "lobby/app/CLobbyClientDlg.h"

class CMessageBox;

namespace servicetest {

class ServiceTest : public apptest::ProgramTest<> {
 protected:
  void TearDown() override;

  // Starts the hall (the built-in scenario, or the JSON) and the program, and enters the
  // hall with the account; the main window is shown.
  void Enter(const char* account, const char* password, const std::string& scenario = "");
  halltest::Hall& Hall() { return *hall_; }
  CLobbyClientDlg* Main();
  // The main window's page of that script name.
  template <class T>
  T* Page(const char* name);

  // The box of the lobby open now (waited for), its message, and the box answered.
  CMessageBox* WaitBox(int milliseconds = 10000);
  std::string BoxText(CMessageBox* box);
  void ClickOk(CMessageBox* box);
  // The next box's message, after which it is closed with OK; empty when none came.
  std::string TakeBox(int milliseconds = 10000);
  // The result notice open now (waited for): the text of its label, then closed with its
  // first button; empty when none came.
  std::string TakeNotice(const char* label, int milliseconds = 10000);
  // True when no box opens within the time.
  bool NoBox(int milliseconds = 300);
  // Clicks the main window's control of that name (its centre).
  void ClickControl(const char* name);
  // Runs fn on the UI thread without waiting (it may open a modal box).
  void Later(std::function<void()> fn) { Post(std::move(fn)); }

  CLobbyClientDlg* main_ = nullptr;
  std::unique_ptr<halltest::Hall> hall_;
  std::unique_ptr<apptest::HallEntry> entry_;
};

template <class T>
T* ServiceTest::Page(const char* name) {
  return h.Call([&] { return dynamic_cast<T*>(main_->FindNamedControl(MTS::_String(name))); });
}

}  // namespace servicetest
