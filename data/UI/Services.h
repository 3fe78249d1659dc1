// 大厅的服务页面 (抽奖, 我的信息, 账号安全, 头像, 网页) 的控件
// 键的含义与缺省值同程序, 没写的键取类型的缺省值.
#pragma once

//抽奖页: 提示 抽奖按钮 抽奖窗 是它的子控件
class CUILottery : public CUIGameWnd
{
public:
};

//抽奖的转轮: 背景 成绩线 是它的子控件; 没写的键是 0
class CUILotteryWnd : public CUIWnd
{
public:
	VFIntType ItemStartX;			//第一个转轮的 x
	VFIntType ItemStartY;			//最上一行的 y
	VFIntType ItemWidth;			//奖品图片的宽
	VFIntType ItemHeight;			//奖品图片的高
	VFIntType ItemSpaceX;			//转轮的间距
	VFIntType ItemSpaceY;			//行距, 不大于 0 时转轮不画
	VFFloatType AniTime;			//一次抽奖转几秒
	VFIntType MinCircles;			//第一个转轮至少转几圈
};

//账号安全页: 锁定状态 未锁定状态 锁定 未锁定 是它的子控件
class CUISecurityPage : public CUIGameWnd
{
public:
};
