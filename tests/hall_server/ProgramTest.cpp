// The programs: hall_server (its ready line, its log file, its options and failures) and
// the stand-in game (its command line, its window, and its end when the lobby's registered
// message reaches it from another process).

#include <gtest/gtest.h>

#include <cstdio>

#include "HallFixture.h"
#include "platform/gdi/CImage.h"
#include "platform/user/Harness.h"
#include "support/ChildProcess.h"
#include "support/Eventually.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "tools/demo_game/core/GameCommandLine.h"
#include "tools/demo_game/core/GameWindow.h"

namespace halltest {
namespace {

using testing_support::Child;
using testing_support::TempDir;

using testing_support::ReadFile;

TEST(HallServerProgram, PrintsItsPortsAndLogsToTheFile) {
  TempDir dir;
  dir.Write("scenario.json", R"({"accounts": [{"account": "solo", "password": "solo123"}],
    "games": [{"id": "g", "rooms": [{"id": "r1", "module": "G/G"}, {"id": "r2", "module": "G/G"}]}]})");
  // The children whose output is read with ReadLine are started with true as the last argument.
  Child server = Child::Start({HALL_SERVER_PROGRAM, "--any-ports", "--scenario", dir.File("scenario.json"), "--log",
                               dir.File("hall.log")},
                              {}, true);
  ASSERT_TRUE(server.Started());
  unsigned login = 0, hallPort = 0, room1 = 0, room2 = 0;
  // With --any-ports the port numbers are known only from this line, so it has to be read before
  // anything connects. The scenario has two rooms, hence two room ports and four numbers to scan.
  const std::string ready = server.ReadLine();
  ASSERT_EQ(std::sscanf(ready.c_str(), "hall_server ready login=%u hall=%u rooms=%u,%u", &login, &hallPort, &room1,
                        &room2),
            4)
      << ready;
  Visit visit;
  ASSERT_TRUE(visit.LogIn(static_cast<std::uint16_t>(login), "solo", "solo123")) << visit.Error();
  // The port the log-in server hands to clients must be the one the program printed, or clients
  // would be sent elsewhere.
  EXPECT_EQ(visit.Login().hallPort, hallPort);
  ASSERT_TRUE(visit.EnterHall()) << visit.Error();
  Connection room;
  // Connecting is enough here: it shows that the second printed room port is being listened on.
  EXPECT_TRUE(room.Connect(static_cast<std::uint16_t>(room2))) << room.Error();
  room.Close();
  // A request's line follows its replies.
  EXPECT_TRUE(testing_support::Eventually([&] {
    return ReadFile(dir.File("hall.log")).find("hall #2 REQ 5/0 enter-hall account=solo result=24") != std::string::npos;
  }));
  // The log is read again after the server has ended. The log-in was the first connection and the
  // hall the second, hence #1 and #2.
  server.Stop();
  const std::string log = ReadFile(dir.File("hall.log"));
  EXPECT_NE(log.find("login #1 REQ 4/0 log-in account=solo result=7"), std::string::npos) << log;
}

TEST(HallServerProgram, EndsWithAReasonWhenItCannotStart) {
  TempDir dir;
  // The account has a name but no password, and the server refuses to start with such a scenario.
  dir.Write("broken.json", R"({"accounts": [{"account": "x"}]})");
  Child broken = Child::Start({HALL_SERVER_PROGRAM, "--scenario", dir.File("broken.json")}, {});
  EXPECT_EQ(broken.Wait(), 1);
  Child missing = Child::Start({HALL_SERVER_PROGRAM, "--scenario", dir.File("none.json")}, {});
  EXPECT_EQ(missing.Wait(), 1);
  // 70000 is above 65535, the highest port. A bad option ends with code 2, while a failed start
  // ends with 1.
  Child usage = Child::Start({HALL_SERVER_PROGRAM, "--login-port", "70000"}, {});
  EXPECT_EQ(usage.Wait(), 2);
  // This hall runs for the rest of the test and keeps its log-in port occupied. The child gets
  // port 0 for the hall and the rooms, so the log-in port is the one that clashes.
  Hall taken(R"({})");
  Child clash = Child::Start({HALL_SERVER_PROGRAM, "--login-port", std::to_string(taken.LoginPort()), "--hall-port", "0",
                              "--room-port", "0"},
                             {});
  EXPECT_EQ(clash.Wait(), 1);
}

demogame::GameCommandLine SampleLine() {
  demogame::GameCommandLine line;
  // The lowest byte comes first: 7F, 00, 00, 01 is 127.0.0.1.
  line.address = 0x0100007F;
  line.port = 17100;
  line.kind = 6;
  line.index = 0;
  line.id = 10001;
  // The block starts with table 3 and seat 1, counted from zero. The game prints them counted from
  // one, as table=4 seat=2.
  line.block = {3, 1, 0, 3, 1, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9};
  return line;
}

TEST(GameCommandLine, ReadsWhatTheLobbyWrites) {
  demogame::GameCommandLine line;
  // The lobby's own example: address bytes 1, 0, 0, 0 print as 1.
  ASSERT_TRUE(demogame::ParseGameCommandLine("1;80;6;12;345;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;", &line));
  EXPECT_EQ(line.address, 1u);
  EXPECT_EQ(line.port, 80);
  EXPECT_EQ(line.index, 12);
  EXPECT_EQ(line.id, 345);
  EXPECT_EQ(line.block[15], 16);
  // Writing the parsed line again must give the same text, including the semicolon at the end.
  // There are 21 values: address, port, kind, index, id and 16 block bytes.
  EXPECT_EQ(demogame::MakeGameCommandLine(line), "1;80;6;12;345;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;");
  // An address whose last byte is 128 or more is printed negative.
  ASSERT_TRUE(demogame::ParseGameCommandLine("\"C:\\games\\x.exe\" -16777215;1;6;0;1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0",
                                             &line));
  // -16777215 is 0xFF000001 as an unsigned number, whose bytes from the lowest are 1, 0, 0 and
  // 255. This line also shows that a quoted program path in front and a missing last semicolon are
  // accepted.
  EXPECT_EQ(line.AddressText(), "1.0.0.255");
  // In order: nothing at all, too few values, a block value above 255, one that is not a number,
  // and a seventeenth block value.
  for (const char* bad : {"", "1;2;3", "1;80;6;12;345;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;256;",
                          "1;80;6;12;345;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;x;", "1;80;6;12;345;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;"}) {
    EXPECT_FALSE(demogame::ParseGameCommandLine(bad, &line)) << bad;
  }
}

TEST(DemoGame, EndsWhenTheLobbyAsksFromAnotherProcess) {
  // Windows gives the same number to each process that registers this name, so the number obtained
  // here is the one the game listens for.
  const UINT message = RegisterWindowMessageA("Lobby-And-Game-Register-Name");
  Child game = Child::Start({DEMO_GAME_PROGRAM, demogame::MakeGameCommandLine(SampleLine())},
                            {"HALL_DISPLAY=headless"}, true);
  ASSERT_TRUE(game.Started());
  // Reading this line first also makes sure the game is up before the message is posted. Posting
  // to a thread that has no message queue yet fails.
  EXPECT_EQ(game.ReadLine(), "demo_game started table=4 seat=2 player=10001 server=127.0.0.1:17100");
  // The main thread's id is the process id, as CreateProcessA reports it.
  ASSERT_TRUE(PostThreadMessageA(static_cast<DWORD>(game.Pid()), message, 0, 0));
  EXPECT_EQ(game.ReadLine(), "demo_game ended: the lobby asked");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(DemoGame, ShowsTheSeatAndEndsWhenItsWindowIsClosed) {
  platform::user::Harness h;
  demogame::GameInfo info;
  info.title = "斗地主";
  info.valid = true;
  info.line = SampleLine();
  bool closed = false;
  // The callback holds a reference to the local flag, so the window must not outlive this test.
  // The click below closes it.
  HWND window = h.Call([&] { return demogame::CreateGameWindow(info, [&] { closed = true; }); });
  ASSERT_TRUE(window);
  h.WaitIdle();
  // The player's seat is the gold one at the bottom of the table.
  EXPECT_EQ(h.WindowPixel(window, demogame::kWidth / 2 - 15, 262), RGB(244, 196, 64));
  // The next seat, up on the left, is free.
  EXPECT_EQ(h.WindowPixel(window, 100, 124), RGB(52, 64, 60));
  const RECT& leave = demogame::kLeaveButton;
  // The middle of the button is worked out from its rectangle, so the test follows a change of the
  // layout.
  h.Click(window, POINT{(leave.left + leave.right) / 2, (leave.top + leave.bottom) / 2});
  // Both are required: the callback has run and the window itself is gone.
  EXPECT_TRUE(h.Call([&] { return closed && !IsWindow(window); }));
}

TEST(DemoGame, ScreenshotOfAGameStartedWithAnUnreadableLine) {
  TempDir dir;
  // An unreadable line is not a failure: the game says so, still draws its window for the picture
  // and ends with 0.
  Child game = Child::Start({DEMO_GAME_PROGRAM, "--screenshot", dir.File("game.png"), "not;a;line"}, {}, true);
  EXPECT_EQ(game.ReadLine(), "demo_game started without a valid command line");
  // The picture is loaded after the game has ended, when the file is complete.
  ASSERT_EQ(game.Wait(), 0);
  CImage shot;
  ASSERT_TRUE(SUCCEEDED(shot.Load(dir.File("game.png").c_str())));
  // The window sits in the middle of the 1280 x 1024 screen with its caption at the top.
  const int left = (1280 - demogame::kWidth) / 2, top = (1024 - demogame::kHeight) / 2;
  // The point lies 4 pixels below the window's top edge, inside the caption. Red must exceed blue
  // by more than 40, which leaves room for small changes of the shade.
  const COLORREF caption = shot.GetPixel(left + 200, top + 4);
  EXPECT_GT(GetRValue(caption), GetBValue(caption) + 40);  // the brown caption
  // The second point is 20 pixels left of the window, on the bare screen. Equal colours would mean
  // that no window was drawn at the expected place.
  EXPECT_NE(shot.GetPixel(left + 200, top + 4), shot.GetPixel(left - 20, top + 4));
}

}  // namespace
}  // namespace halltest
