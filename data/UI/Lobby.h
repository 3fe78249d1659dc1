// 大厅的页面与游戏列表的控件
// 键的含义与缺省值同程序, 没写的键取类型的缺省值.
#pragma once

//主窗口右边的页面
class CUIGameWnd : public CUIWnd
{
public:
};

//游戏列表页: 视图 翻页 向左翻页 向右翻页 游戏节点 服务器节点 是它的子控件
class CUIGameTree : public CUIGameWnd
{
public:
	VFIntType MaxPageItem = 9;		//每页格数, 0 取 9
	VFIntType MaxLineItem = 3;		//每行格数, 0 取 3
	VFVector2iType NodeSize;		//格子的间距
};

//游戏列表的格子
class CUINode : public CUIStatic
{
public:
};

//游戏格子
class CUIGameNode : public CUINode
{
public:
	VFVector2iType GamePicPos;		//游戏图片的位置
	VFVector2iType MaintainPos;		//维护标志的位置
};

//服务器格子: 服务器名字 服务器人数 服务器级别 服务器描述1-3 服务器状态 是它的子控件
class CUIServerNode : public CUINode
{
public:
};

//左边的最近玩过和热门游戏
class CUIGameShortCut : public CUIStatic
{
public:
};

//大厅的特殊位置: 最近玩过和热门游戏两列的起点与行高
class CLobbySpecialPos
{
public:
	VFIntType RecentX;			//最近玩过列的 x
	VFIntType RecentY;			//最近玩过列的 y, 第一行在它下面一行
	VFIntType HotX;				//热门游戏列的 x
	VFIntType HotY;				//热门游戏列第一行的 y
	VFIntType Unused;
	VFIntType RowHeight = 28;		//行高
};

//银行页: 第一个子控件里放 登录子页(1) 和 操作子页(2)
class CUIBank : public CUIGameWnd
{
public:
};

//银行登录子页: SubList 里的 密码输入框 是编辑框
class CUIBankLogin : public CUIWnd
{
public:
};

//银行操作子页: 子控件 1 2 是两个标签按钮, 3 是修改密码页, 4 是存取款页
class CUIBankOperate : public CUIWnd
{
public:
};

//修改银行密码: SubList 里的 原密码输入框 新密码输入框 确认密码输入框 是编辑框
class CUIBankSetPage : public CUIWnd
{
public:
};

//存取款: 账号金币 银行金币 两个文字, SubList 里的 存款输入 取款输入 是编辑框
class CUIBankStorePage : public CUIWnd
{
public:
};

//背包页: 背包界面 当前页 上页按钮 下页按钮 是它的子控件
class CUIBag : public CUIGameWnd
{
public:
};

//背包的格子: 子控件 道具槽 是格子的样子, 复制成 Row x Col 个
class CUIBagPage : public CUIWnd
{
public:
	VFIntType Row;
	VFIntType Col;
};

//背包的一格: Image 是两格的底图 (平时, 鼠标在上), Color 是数量的颜色
class CUIItemSlot : public CUIStatic
{
public:
};

//物品提示窗: Image 是底图 (带透明度)
class CTipDlg : public CPictureDlg
{
public:
	VFFloatType ShowDelay;			//鼠标停留多少秒后显示
	VFFloatType ShowHide = 0.5;		//离开后多少秒隐藏
	VFWORDType FontIndex;
	VFDWORDType TextColor = 0xFFFFFF;	//内容的颜色
	VFWORDType TitleFontIndex;
	VFDWORDType TitleColor = 0xFFFFFF;	//标题的颜色
};

//商城的格子: 子控件 图片 名称 价格1 价格2 和购买按钮
class CUIStoreItem : public CUIStatic
{
public:
};
