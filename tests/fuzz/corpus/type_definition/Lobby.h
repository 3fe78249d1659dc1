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
