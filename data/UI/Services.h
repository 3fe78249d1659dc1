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

//我的信息页: 第一个子控件是面板, 面板里有 秀 昵称 性别 城市 手机 邮箱 手机验证 绑定手机 邮箱验证 绑定邮箱 在线时间 我的星币 我的元宝 平台币 称号
class CUIUserInfo : public CUIGameWnd
{
public:
};

//信息修改页: 第一个子控件是面板 (男 女 秀 更改头像); SubList 里的 省 市 地区 是下拉框
class CUIUserInfoChange : public CUIGameWnd
{
public:
};

//头像窗的格子页: 头像框 是格子的样子, 程序照它排出 Row 行 Col 列
class CUIShowPage : public CUIWnd
{
public:
	VFIntType Row;
	VFIntType Col;
	VFIntType SpaceX;
	VFIntType SpaceY;
};

//头像窗的一个格子: 子控件 头像 显示头像
class CUIShowSlot : public CUIStatic
{
public:
};

//浏览器页: SubList 里的 窗口 和 窗口2 是两个网页 (位置相对主窗口); vipicon promoteicon 是两个图标
class CUIWeb : public CUIGameWnd
{
public:
};

//比赛信息页: 表格 日期 星期
class CUIMatch : public CUIGameWnd
{
public:
};
