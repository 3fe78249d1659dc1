#pragma once
// The fixture of the account pages' tests: the program runs on the build's installation,
// and (for the end-to-end cases) is taken into the demo hall in the test process, whose
// replies reach the pages through the main window's router as they will in the program.

#include <functional>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "HallEntry.h"
#include "HallFixture.h"
#include "lobby/core/VFPayload.h"

class CLobbyClientDlg;
class CMessageBox;
class CUIWnd;

namespace servicetest {

class AccountPagesTest : public apptest::ProgramTest<> {
 protected:
  void TearDown() override;

  // Starts the program and waits for its log-in dialog (the main window stands hidden).
  void StartProgram();
  // Starts the demo hall (scenario JSON, or the built-in one) and takes the program into
  // it with the account; returns once the main window shows.
  void EnterHall(const char* account, const char* password, const std::string& scenario = "");
  halltest::Hall& Hall() { return *hall_; }

  CLobbyClientDlg* Main();
  // The main window's page (or other named control) of that node name.
  CUIWnd* Page(const char* name);
  // Clicks the middle of a control of the main window.
  void ClickControl(CUIWnd* control);
  // Hands the main window a hall reply as the dispatcher would (from the hall connection),
  // on the UI thread without waiting: its box may stay open. Wait for it with BoxOf's
  // partner OpenBox, or use DeliverBox.
  void Deliver(const std::vector<std::uint8_t>& payload);
  // Delivers the reply and returns the message of the box it opened ("" without box).
  std::string DeliverBox(const std::vector<std::uint8_t>& payload);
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
  std::unique_ptr<halltest::Hall> hall_;
  std::unique_ptr<apptest::HallEntry> entry_;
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
