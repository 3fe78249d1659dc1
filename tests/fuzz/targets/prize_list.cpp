// The lottery's prize list text (5/19, once its chunks are collected), read by the
// restricted reader with the lottery's accepted types into the prizes the page shows.

#include <vector>

#include "FuzzSupport.h"
#include "services/lottery/CUILottery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  const fuzz::TypesFor registry("Update/LotteryInfo.h");
  std::vector<VFLotteryInfo> prizes;
  CUILottery::ReadPrizeList(fuzz::Text(data, size), prizes);
  return 0;
}
