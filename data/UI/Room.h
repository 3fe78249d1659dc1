// 房间页与它的控件, 表情窗口
#pragma once

//房间页: 视图 翻页 向左翻页 向右翻页 用户信息 聊天区 是它的子控件,
//列表控件 聊天输入控件 聊天显示控件 三项是主窗口上的标准控件 (坐标相对主窗口)
class CUIRoom : public CUIGameWnd
{
public:
};

//画桌子的页
class CUIRoomPage : public CUIWnd
{
public:
};

//表情窗口: 表情图由框架画, 第 i 个表情在第 i mod FaceNumOfLine 列
class CFaceWnd : public CFixedDialog
{
public:
	VFVector2iType FaceOffset;		//第 0 格的左上角
	VFVector2iType FaceBound;		//表情区的宽高
	VFVector2iType FaceSize;		//一格的宽高
	VFIntType FaceNumOfLine = 1;		//每行几格
};
