#pragma once
// The fixture of the account pages' tests: the program runs on the build's installation,
// a page is made from its node of the installation's UI script into the main window, and
// (for the end-to-end cases) the program is taken into the demo hall in the test process.
// The hall's replies reach the main window first and then the page's steps, through a
// handler that stands in for the main window's router.

#include <functional>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "HallEntry.h"
#include "HallFixture.h"
#include "lobby/core/VFPayload.h"
#include "lobby/core/VFSocketEventHandle.h"

class CLobbyClientDlg;
class CMessageBox;
class CUIWnd;

namespace servicetest {

class AccountPagesTest : public apptest::ProgramTest<> {
 protected:
  using Step = std::function<void(const VFPayload&)>;

  void TearDown() override;

  // Starts the program and waits for its log-in dialog (the main window stands hidden).
  void StartProgram();
  // Starts the demo hall (scenario JSON, or the built-in one) and takes the program into
  // it with the account; afterwards the hall's replies go to the main window, then to step.
  void EnterHall(const char* account, const char* password, Step step, const std::string& scenario = "");
  halltest::Hall& Hall() { return *hall_; }

  CLobbyClientDlg* Main();
  // The control made from UIRes[name] in the main window (UI thread inside).
  CUIWnd* MakePage(const char* name);
  // Sends a hall request from the UI thread.
  void SendHall(const std::vector<std::uint8_t>& request);

  // The lobby box that is open now, or null; its message; closing it with OK.
  CMessageBox* OpenBox();
  std::string BoxText(CMessageBox* box);
  void ClickOk(CMessageBox* box);
  // Runs fn on the UI thread without waiting (it may open a modal box), then waits for the
  // box it opened, reads its message, closes it and returns the message ("" without box).
  std::string BoxOf(std::function<void()> fn);

 private:
  class Router : public VFSocketEventHandle {
   public:
    Router(CLobbyClientDlg* main, Step step) : main_(main), step_(std::move(step)) {}
    int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override;

   private:
    CLobbyClientDlg* main_;
    Step step_;
  };

  std::unique_ptr<halltest::Hall> hall_;
  std::unique_ptr<apptest::HallEntry> entry_;
  std::unique_ptr<Router> router_;
};

// Little-endian writing of a reply.
class Bytes {
 public:
  Bytes& U8(std::uint8_t v);
  Bytes& U16(std::uint16_t v);
  Bytes& I32(std::int32_t v);
  Bytes& Raw(const void* data, std::size_t size);
  Bytes& Zeros(std::size_t size);
  // The hall's reply head: code, sub-command and an 11-byte user key of zeros.
  static Bytes Reply(std::uint16_t code, std::uint8_t sub);
  const std::vector<std::uint8_t>& Get() const { return bytes_; }
  // A view of exactly these bytes (a read past them is a fault the sanitizer sees).
  VFPayload View() const;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace servicetest
