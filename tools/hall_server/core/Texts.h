#pragma once
// The texts the hall sends: the game tree and a server node in the data language (their
// types are declared in data/Update/GameServer.h, the file the client loads as
// Update/GameServer.h), the lottery's prize list (data/Update/LotteryInfo.h), the pack text of
// the user record, a room's property text and the script of a system announcement.
//
// Threads: any (no state).

#include <string>
#include <vector>

#include "tools/hall_server/core/Scenario.h"

namespace demohall {

struct RoomRun;

// One entry "GameList = [VFListType]" holding a VFGameType per game, each with its
// VFServerType rooms in Subs.
std::string GameTreeText(const Scenario& scenario, const std::vector<RoomRun>& rooms);
// One VFServerType entry.
std::string ServerNodeText(const RoomRun& room);
// One entry "LotteryItems = [VFListType]" holding a VFLotteryInfo per prize.
std::string PrizeListText(const LotteryDef& lottery);
// "Pack{id,validity,count;...}".
std::string PackText(const std::vector<PackEntry>& pack);
// "级别:1;星币:0-;底分:10...": the room properties of a server cell.
std::string RoomProperties(const RoomDef& room);
// A script of one "msg" statement.
std::string AnnouncementScript(const std::string& text);

}  // namespace demohall
