// A prize of the lottery, which the hall sends as data-language text (message 5/19): one
// VFLotteryInfo per prize.
class VFLotteryInfo
{
public:
	VFIntType ID;
	VFIntType Rate;
	VFStringType Image;		// the prize's picture
	VFIntType Kind;			// 0 gold, 1 and 3 hidden amounts, 2 an item, 4 doubles the draw
	VFIntType Value;		// the amount or the item's id
	VFIntType Reserved;
};
