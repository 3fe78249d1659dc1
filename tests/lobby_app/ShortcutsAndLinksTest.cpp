// The signed link to the official site (its table of cases, and the link the logged-in
// main window builds), and the recent and hot game shortcuts: their clicks, the bounds of
// what Update/lastlogin.ini may hold, and the file written back when the window goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "MainWindowTest.h"
#include "base/MD5.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/app/ConfirmUrl.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CStringManager.h"
#include "lobby/core/TextFile.h"
#include "lobby/core/VFVarChildren.h"
#include "framework/VFFileVarBase.h"
#include "room/CUIGameNode.h"
#include "room/CUIGameTree.h"
#include "room/VFTreeNode.h"
#include "support/Files.h"
#include "support/Installation.h"
#include "support/Text.h"

namespace {

using testing_support::Str;

// The table's cases share hall id, user, time and digest, so only base and address vary. The base
// keeps its capitals while the address is lowered, and an empty base or an empty address gives an
// empty link instead of a partial one.
TEST(ConfirmLink, TheQueryIsLowerCasedInAsciiAloneAndTheDigestWrittenLastByteFirst) {
  std::uint8_t digest[16];
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<std::uint8_t>(i * 17);  // 00 11 ... FF
  lobby::ConfirmFields fields;
  fields.hallId = "10000001";
  // As an unsigned 64-bit number -2 is 2^64 - 2, the 18446744073709551614 expected as uid in the
  // links below.
  fields.userId = -2;  // written unsigned
  fields.time.wYear = 2026;
  fields.time.wMonth = 3;
  fields.time.wDay = 4;
  fields.time.wHour = 5;
  fields.time.wMinute = 6;
  fields.time.wSecond = 7;
  fields.digest = digest;
  // Each time part below ten is padded to two digits, so 3, 4, 5, 6, 7 become 0304050607. Byte 15
  // of the digest (ff) comes first and byte 0 (00) last.
  const std::string tail = "&date=20260304050607&pwd=ffeeddccbbaa99887766554433221100";
  const struct {
    const char* base;
    const char* address;
    std::string link;
  } cases[] = {
      {"http://Site.example/Confirm?", "http://OFFICIAL.example/Index.HTML",
       "http://Site.example/Confirm?hid=10000001&uid=18446744073709551614&url=http://official.example/index.html" + tail},
      // 表 is B1 ED, 艾 is B0 AC, 啊 B0 A1: their second bytes fall in A-Z's range only as
      // GBK trail bytes and stay as they are.
      {"B", "http://x/表Z艾", "Bhid=10000001&uid=18446744073709551614&url=http://x/表z艾" + tail},
      {"", "http://x/", ""},
      {"B", "", ""},
  };
  for (const auto& c : cases) {
    fields.base = c.base;
    fields.address = c.address;
    EXPECT_EQ(Str(lobby::BuildConfirmLink(fields)), c.link) << c.address;
  }
  // The last case left the address empty, which alone empties the link. Both texts are filled
  // again so that the null digest is the only cause left.
  fields.base = "B";
  fields.address = "a";
  fields.digest = nullptr;
  EXPECT_TRUE(lobby::BuildConfirmLink(fields).IsEmpty());
}

class ShortcutsTest : public apptest::MainWindowTest {
 protected:
  // A data file of shortcut records, as the hall's type file defines them.
  static std::string Shortcut(const std::string& key, const std::string& name, unsigned port,
                              const char* type = "VFGameShortCutType") {
    // Wnd is deliberately not zero: the write-back test tells a cleared widget from a copied
    // record by 77 being gone from the file.
    return "\t" + key + " = [" + type + "]\r\n\t{\r\n\t\tCategory = 1\r\n\t\tType = 0\r\n\t\tName = \"" + name +
           "\"\r\n\t\tIP = \"127.0.0.1\"\r\n\t\tPort = " + std::to_string(port) + "\r\n\t\tWnd = 77\r\n\t}\r\n";
  }
  // The count is written as given and not derived from the entries, so the caller must keep the
  // two in step, counting records of another type too.
  static std::string Column(const char* name, const std::string& entries, int count) {
    return std::string(name) + " = [VFListType]\r\n{\r\n\tCount = " + std::to_string(count) +
           "\r\n\tObjectType = VFGameShortCutType\r\n\tEnumName = \"\"\r\n" + entries + "}\r\n";
  }
  // The pointer is fetched inside h.Call, and callers also use it only inside h.Call, while the
  // window that shows the widget exists. The index must be below the list's count.
  CUIGameShortCut* RecentWidget(unsigned i) {
    return h.Call([&] { return Main()->GetRecentGames().GetAt(i).widget; });
  }
};

TEST_F(ShortcutsTest, ARecentGameEntersItsServerAndOneThatIsGoneIsDisabledAfterItsBox) {
  // The hall comes first because the record needs its room port, and the file must be in place
  // before the program starts and reads it.
  halltest::Hall& hall = StartHall();
  // The first recent game is 新手房 of this hall, the second a server the tree lacks.
  testing_support::WriteFile("Update/lastlogin.ini",
                             Column("最近玩过", Shortcut("最近0", "斗地主", hall.RoomPort(0)) + Shortcut("最近1", "斗地主", 1), 2));
  ASSERT_NO_FATAL_FAILURE(EnterAndWaitForTree(hall, "demo", "demo123"));
  // The click on the first shortcut looks its server up by address and port, so the tree must hold
  // that server before any command is given.
  ASSERT_TRUE(apptest::WaitUntil(
      [&] { return h.Call([&] { return Main()->GetGameTree().FindServerByAddress(MTS::_String("127.0.0.1"), hall.RoomPort(0)) != nullptr; }); },
      5000));
  // Identifiers of recent games are 100 plus the index, so the button of record 1 answers to 101,
  // the command posted next.
  EXPECT_EQ(h.Call([&] { return RecentWidget(1)->FindByName(MTS::_String("登录"))->GetCtrlID(); }), 101);

  // Posted, where the working shortcut below uses Command: the box stays up until its OK is
  // clicked, and this thread has to go on to do that.
  PostCommand(101);
  CMessageBox* box = WaitForBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Caption(box), "提示");
  EXPECT_EQ(BoxText(box), "该服务器不存在或停服维护中");
  ClickOk(box);
  // The widget is disabled only once the box has closed, which may come after ClickOk returns,
  // hence the polling.
  EXPECT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return !RecentWidget(1)->IsEnabled(); }); }, 5000));

  // The grid shows the server's game, and the entry runs the (real) updater stand-in.
  Command(100);
  h.Run([&] {
    CUIGameTree* grid = Main()->GetGameGrid();
    EXPECT_EQ(grid->GetCurrentNode(), Main()->GetGameTree().FindGameByName(MTS::_String("斗地主")));
  });
  EXPECT_TRUE(hall.Logged(" REQ 19/0"));
}

TEST_F(ShortcutsTest, AHotGameShowsItsServersOrIsDisabledWhenTheTreeLacksIt) {
  halltest::Hall& hall = StartHall();
  // Both records carry port 0, so a hot game is found by its name alone: 中国象棋 is in the hall's
  // tree, the other name is not.
  testing_support::WriteFile("Update/hotnewgame.ini",
                             Column("热门游戏", Shortcut("热门0", "中国象棋", 0) + Shortcut("热门1", "不存在的游戏", 0), 2));
  ASSERT_NO_FATAL_FAILURE(EnterAndWaitForTree(hall, "demo", "demo123"));
  // Hot games count their identifiers from 110, so 110 is the first record and 111 the second.
  Command(110);
  h.Run([&] {
    EXPECT_EQ(Main()->GetGameGrid()->GetCurrentNode(), Main()->GetGameTree().FindGameByName(MTS::_String("中国象棋")));
  });
  PostCommand(111);
  CMessageBox* box = WaitForBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxText(box), "该游戏不存在");
  ClickOk(box);
  EXPECT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return !Main()->GetHotGames().GetAt(1).widget->IsEnabled(); }); }, 5000));
}

TEST_F(ShortcutsTest, ALongFileGetsNineIdentifiersAndOnlyShortcutRecordsAreRead) {
  std::string entries;
  for (int i = 0; i < 12; ++i) entries += Shortcut("最近" + std::to_string(i), "斗地主", 17100 + i);
  entries += Shortcut("其他", "斗地主", 1, "LoginServer");  // a record of another type
  // The count of 13 covers the twelve shortcuts and the foreign record, so the 12 expected below
  // shows that the record was passed over by its type and not cut off by the count.
  testing_support::WriteFile("Update/lastlogin.ini", Column("最近玩过", entries, 13));
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  h.Run([&] {
    const auto& recent = Main()->GetRecentGames();
    ASSERT_EQ(recent.GetCount(), 12u);
    for (unsigned i = 0; i < recent.GetCount(); ++i) {
      const int id = recent.GetAt(i).widget->FindByName(MTS::_String("登录"))->GetCtrlID();
      // Index 8 gets 108 and index 9 is the first with -1. Recent games therefore stay below 110,
      // where the hot games' identifiers begin.
      EXPECT_EQ(id, i < 9 ? 100 + static_cast<int>(i) : -1) << i;
    }
  });
}

TEST_F(ShortcutsTest, TheRecentGamesAreWrittenBackMostRecentFirstAtMostFourWithWidgetZero) {
  halltest::Hall& hall = StartHall();
  std::string entries;
  // Ports 1000 to 1005 mark the old records, so each can be recognised by its port in the list and
  // in the written file.
  for (int i = 0; i < 6; ++i) entries += Shortcut("最近" + std::to_string(i), "旧游戏" + std::to_string(i), 1000 + i);
  testing_support::WriteFile("Update/lastlogin.ini", Column("最近玩过", entries, 6));
  ASSERT_NO_FATAL_FAILURE(EnterAndWaitForTree(hall, "demo", "demo123"));
  h.Run([&] {
    VFGameTree& tree = Main()->GetGameTree();
    VFServer* a = tree.FindServerByAddress(MTS::_String("127.0.0.1"), hall.RoomPort(0));
    VFServer* b = tree.FindServerByAddress(MTS::_String("127.0.0.1"), hall.RoomPort(3));
    ASSERT_TRUE(a && b);
    // Adding a, b, a gives a, then b a, then a b: a server already listed moves to the front and
    // is not entered twice. With the six old records that makes the 8 expected below.
    for (VFServer* s : {a, b, a}) EXPECT_TRUE(Main()->AddRecentGame(s));
    EXPECT_FALSE(Main()->AddRecentGame(nullptr));
    // This list is not yet cut to four; the limit shows only in the written file.
    const auto& save = Main()->GetRecentToSave();
    ASSERT_EQ(save.GetCount(), 8u);
    EXPECT_EQ(save.GetAt(0).port, hall.RoomPort(0));
    EXPECT_EQ(Str(save.GetAt(0).name), "斗地主");
    EXPECT_EQ(save.GetAt(1).port, hall.RoomPort(3));
    EXPECT_EQ(Str(save.GetAt(1).name), "中国象棋");
    EXPECT_EQ(save.GetAt(2).port, 1000);
    EXPECT_EQ(save.GetAt(0).widget, nullptr);
  });
  // PostQuitMessage ends the message loop of the thread that calls it, so it has to run on the
  // program's thread and not on the test's.
  Post([] { PostQuitMessage(0); });
  ASSERT_TRUE(WaitEnded());

  // Read only after the program has ended, since the file is written as the window goes.
  const std::string written = testing_support::ReadFile("Update/lastlogin.ini");
  EXPECT_NE(written.find("最近0 = [VFGameShortCutType]"), std::string::npos) << written;
  EXPECT_NE(written.find("最近3 = [VFGameShortCutType]"), std::string::npos);
  EXPECT_EQ(written.find("最近4"), std::string::npos);
  EXPECT_EQ(written.find("Wnd = 77"), std::string::npos);
  EXPECT_NE(written.find("Wnd = 0"), std::string::npos);
  const std::size_t first = written.find("Port = " + std::to_string(hall.RoomPort(0)));
  const std::size_t second = written.find("Port = " + std::to_string(hall.RoomPort(3)));
  EXPECT_LT(first, second);
  // The four kept records are a, b, 1000 and 1001, renumbered from 最近0 to 最近3; 1002 would have
  // been the fifth.
  EXPECT_NE(written.find("Port = 1001"), std::string::npos);
  EXPECT_EQ(written.find("Port = 1002"), std::string::npos);
  // The text reads back as four shortcut records.
  h.Run([&] {
    // The loader hands over an object that the caller owns, hence the delete once the records are
    // counted.
    VField::VFFileVarBase* loaded = nullptr;
    ASSERT_TRUE(lobby::LoadPresentDataFile("Update/lastlogin.ini", &loaded) && loaded);
    int count = 0;
    lobby::ForEachChild(VField::VFVarRef{loaded, nullptr}, [&](const MTS::_String&, const VField::VFVarRef&) { ++count; });
    EXPECT_EQ(count, 4);
    delete loaded;
  });
}

// The signed link of the logged-in window: the ConfirmWeb base, the user's id, the
// address of OfficialUrl lower-cased, and the digest of the typed password backwards.
TEST_F(ShortcutsTest, TheSignedLinkCarriesTheUserAndTheDigestOfTheLogIn) {
  halltest::Hall& hall = StartHall();
  testing_support::WriteFile("config.ini", testing_support::LoginServersConfig({hall.LoginPort()}));
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  // Before the log-in there is no user or digest to sign with, and the link is empty.
  EXPECT_TRUE(h.Call([&] { return Main()->BuildConfirmUrl(MTS::_String("OfficialUrl"), true).IsEmpty(); }));
  h.Run([&] {
    CLoginDlg* login = app_->GetLoginDlg();
    login->GetAccountBox().SetWindowText("demo");
    login->GetPasswordField().SetWindowText("demo123");
    login->SendMessage(WM_COMMAND, IDOK, 0);
  });
  // Accepting the dialog only starts the log-in; the main window becoming visible is the sign that
  // the user's id and digest are there.
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  const std::string link = h.Call([&] { return Str(Main()->BuildConfirmUrl(MTS::_String("OfficialUrl"), true)); });
  const std::string base = h.Call([&] { return Str(CStringManager::GetInstance().GetURL(MTS::_String("ConfirmWeb"))); });
  const std::string address =
      h.Call([&] { return Str(CStringManager::GetInstance().GetURL(MTS::_String("OfficialUrl")).ToLower()); });
  std::uint8_t digest[16];
  MTS::_MD5::GetDigest(digest, "demo123", 7);
  char pwd[33] = {};
  // Each step writes two digits and a terminator, the next step overwriting that terminator. The
  // last one starts at 30 and ends at index 32, which is why the buffer holds 33.
  for (int i = 0; i < 16; ++i) std::snprintf(pwd + 2 * i, 3, "%02x", digest[15 - i]);
  const std::string id = std::to_string(h.Call([&] { return static_cast<unsigned long long>(CGameManager::GetInstance().userKey.id); }));
  // rfind from position 0 matches only at the very start, so this is a prefix test. It stops at
  // the date, whose value depends on when the link was built.
  ASSERT_EQ(link.rfind(base + "hid=10000001&uid=" + id + "&url=" + address + "&date=", 0), 0u) << link;
  // The tail is 37 characters long: 5 for "&pwd=" and 32 hexadecimal digits.
  EXPECT_EQ(link.substr(link.size() - 37), std::string("&pwd=") + pwd);
  // The interface's base without the web flag.
  const std::string other = h.Call([&] { return Str(Main()->BuildConfirmUrl(MTS::_String("OfficialUrl"), false)); });
  EXPECT_EQ(other.rfind(h.Call([&] { return Str(CStringManager::GetInstance().GetURL(MTS::_String("ConfirmInterface"))); }), 0), 0u);
}

}  // namespace
