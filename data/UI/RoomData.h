// 房间读的数据文件的类型: 用户列表的列 (ListConfig.ini) 与每个游戏的桌子布局 (Res/Game/<程序名>.ini)
#pragma once

//用户列表的一列. Type: 0 VIP 图标, 1 昵称, 9 等级
class VFListColumn
{
public:
	VFStringType Text;			//列标题
	VFIntType Width = 60;			//列宽, 像素
	VFIntType Type;
};

//桌子参数. 坐标都相对一张桌子的格子左上角
class VFDeskParam
{
public:
	VFIntType Type;				//1: 不画桌子 (一页一张, 进房间就坐下)
	VFVector2iType DeskSize;		//一张桌子的格子
	VFVector2iType FocusSize;		//桌子图片的大小, 在格子里居中
	VFVector2iType TableIdPos;		//桌号框的上边中点
	VFVector2iType LockPos;			//锁的图片
	VFIntType Seats = 1;			//每桌座位数
	VFVector3iType TextColor;		//名字的颜色 (红 绿 蓝)
	VFVector3iType TableIdColor;		//桌号的颜色
	VFIntType FontIndex;			//UIFont.ini 中的字体序号
	VFStringType TableImage1;		//桌子: 平时
	VFStringType TableImage2;		//鼠标在桌子上
	VFStringType TableImage3;		//游戏中
	VFStringType SeatImage1;		//座位: 平时
	VFStringType SeatImage2;		//鼠标在座位上
	VFStringType ReadyImage;		//准备好的玩家
	VFStringType LockImage;			//有密码的桌子
};

//一个座位: 四个数是 左 上 右 下
class VFDeskSeat
{
public:
	VFVector4iType SeatRect;		//座位图和头像画在左上角
	VFVector4iType NameRect;		//名字
	VFVector4iType IconRect;		//准备标志画在左上角
	VFIntType NameShowStyle;		//名字的 DrawText 格式
};
