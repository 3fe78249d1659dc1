// The servers' text commands: the script's statements, the announcements of "msg" with
// their display codes removed, and the handler that shows them on the UI thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lobby/core/LobbyHooks.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "lobby/core/VFServerText.h"
#include "platform/kernel/Thread.h"
#include "support/Text.h"
#include "tests/lobby_core/LobbyTestSupport.h"

namespace {

using lobby_test::Bytes;
using testing_support::Str;

std::vector<std::string> Announcements(const std::string& script) {
  std::vector<std::string> out;
  for (const MTS::_String& a : lobby::ParseServerText(MTS::_String(script.c_str(), static_cast<int>(script.size()))))
    out.push_back(Str(a));
  return out;
}

using List = std::vector<std::string>;

TEST(ServerText, StatementsAndTheirAnnouncements) {
  const struct {
    std::string script;
    List announcements;
  } cases[] = {
      {"\\<msg \"欢迎光临\",0,0", {"欢迎光临\n"}},
      {"  \\<msg \"一\",1,2>\\\\<msg \"二\",0,0>\\  ", {"一\n", "二\n"}},
      {"\\<MSG \"大写\",0,0>\\", {"大写\n"}},
      {"\\<msg \"没有逗号\">\\", {"\n"}},
      {"\\<msg \"a,b\" , 3 , 4>\\", {"a,b\n"}},
      {"\\<msgbox \"标题\",\"内容\",ESCM_AckOk>\\\\<let a = 1>\\\\<start x>\\\\<end>\\", {}},
      {"msg \"没有开头\",0,0", {}},
      {"", {}},
      {">\\>\\", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Announcements(c.script), c.announcements) << c.script;
}

TEST(ServerText, DisplayCodesAreRemovedCharacterByCharacter) {
  const struct {
    std::string text;
    std::string stripped;
  } cases[] = {
      {"C[255]红色F[3]字", "红色字"},
      {"I[1]N[x]S[y]T[z]U[w]ok", "ok"},
      {"a\\#b\\rc\\nd", "abc\\nd"},
      {"C没有括号, A[保留]", "C没有括号, A[保留]"},
      {"前C[没有结尾", "前"},
      // Trail bytes that look like "\", "C" or "[" belong to their characters.
      {"\x95\\r\x81" "C[x]", "\x95\\r\x81" "C[x]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Str(lobby::RemoveDisplayCodes(MTS::_String(c.text.c_str()))), c.stripped) << c.text;
  }
  // At most 1023 bytes with the line break, cut on a character.
  std::string wide;
  for (int i = 0; i < 600; ++i) wide += "字";
  const std::vector<std::string> out = Announcements("\\<msg \"" + wide + "\",0,0");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].size(), 1023u);
  EXPECT_EQ(out[0].substr(out[0].size() - 3), "字\n");
  // A NUL ends the text: what follows it would pass the bound unseen (the fuzz target
  // found announcements longer than the bound).
  const std::string nul = "\\<msg \"前" + std::string(1, '\0') + std::string(2000, 'x') + "\",0,0";
  const std::vector<MTS::_String> cut = lobby::ParseServerText(MTS::_String(nul.data(), static_cast<int>(nul.size())));
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].GetLength(), 3);
  EXPECT_EQ(Str(cut[0]), "前\n");
}

Bytes Package(const std::string& script, int lengthDelta = 0) {
  Bytes bytes(49 + script.size(), 0);
  bytes[0] = 2;
  const int length = static_cast<int>(script.size()) + lengthDelta;
  bytes[47] = static_cast<std::uint8_t>(length & 0xFF);
  bytes[48] = static_cast<std::uint8_t>(length >> 8);
  std::copy(script.begin(), script.end(), bytes.begin() + 49);
  return bytes;
}

TEST(ServerText, TheScriptIsReadWithinThePackage) {
  const auto script = [](const Bytes& b) {
    return Str(lobby::ServerTextScript(VFPayload(b.data(), static_cast<int>(b.size()))));
  };
  EXPECT_EQ(script(Package("  \\<msg \"x\",0,0  ")), "\\<msg \"x\",0,0");
  EXPECT_EQ(script(Package("\\<msg \"x\",0,0", 500)), "\\<msg \"x\",0,0");
  EXPECT_EQ(script(Package("\\<msg \"x\",0,0", -5)), "\\<msg \"x");
  EXPECT_EQ(script(Package(std::string("ab\0cd", 5))), "ab");
  EXPECT_EQ(script(Bytes{2, 0, 0}), "");
}

// The main window as the handler sees it: announcements recorded with their thread.
class AnnouncementWindow : public ILobbyMainWindow {
 public:
  CUIWnd* GetBackButton() override { return nullptr; }
  CUIWnd* GetScrollLine() override { return nullptr; }
  bool IsUpdaterRunning() override { return false; }
  void EnterGameServer(VFServer*, bool) override {}
  void OpenWebGame(const MTS::_String&, int) override {}
  bool ShowWebPage(const MTS::_String&, bool, bool) override { return false; }
  void ShowAnnouncement(const MTS::_String& text) override {
    std::lock_guard<std::mutex> guard(lock);
    shown.push_back(Str(text));
    threads.push_back(GetCurrentThreadId());
  }
  std::mutex lock;
  std::vector<std::string> shown;
  std::vector<DWORD> threads;
};

TEST(ServerText, TheHandlerShowsAnnouncementsOnTheUiThreadInOrder) {
  platform::user::Harness harness;
  lobby_test::RegisteredManager();
  AnnouncementWindow window;
  harness.Run([&] { lobby::RegisterMainWindow(&window); });
  auto connector = std::make_unique<lobby_test::OfflineConnector>();
  connector->Receive(Package("\\<msg \"C[1]第一\",0,0>\\\\<msg \"第二\",0,0>\\"));
  connector->Receive({2, 0, 1, 'x'});  // 2/1 is consumed without effect
  connector->Receive(Package("\\<msgbox \"t\",\"m\",ESCM_AckOk>\\"));
  VFCliManager::GetInstance()->Run(0);  // this thread stands for the tick thread
  EXPECT_EQ(window.shown, (List{"第一\n", "第二\n"}));
  for (DWORD thread : window.threads) EXPECT_EQ(thread, harness.UiThreadId());

  // Without a main window the announcements go nowhere.
  harness.Run([] { lobby::RegisterMainWindow(nullptr); });
  connector->Receive(Package("\\<msg \"无人\",0,0"));
  VFCliManager::GetInstance()->Run(0);
  EXPECT_EQ(window.shown.size(), 2u);
}

}  // namespace
