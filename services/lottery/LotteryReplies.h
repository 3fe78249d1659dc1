#pragma once
// The hall's replies the lottery page takes, after the main window's own steps for them:
// 5/15 draws left, 5/17 the draw's answer, 5/19 the prize list text, 5/21 the results, and
// the loss of the hall connection (8/0), after which no answer to a pending draw comes.
//
// Threads: the UI thread.

class CUILottery;
class VFPayload;

void DeliverLotteryReply(CUILottery& page, const VFPayload& package);
