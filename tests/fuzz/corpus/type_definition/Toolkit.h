// 界面工具包的控件与对话框框架
// UI 脚本中一个节点的类型名就是要创建的类, 成员就是它读的键, 缺省值与程序的缺省值相同.
// 颜色都是 COLORREF (0x00BBGGRR), 只有对话框的 KeyColor 和 Tolerance 是 0x00RRGGBB.
#pragma once

//无窗口控件的基类, 也是容器
class CUIWnd
{
public:
	VFVector2iType Pos;			//左上角, 相对父控件
	VFVector2iType Size;			//宽和高
	VFStringType Name = "uiwindow";		//按名字查找用
	VFIntType CtrlID = -1;			//命令号, 窗口收到的是它加 4, -1 不接受鼠标
	VFBoolType Visible = True;
	VFBoolType Enable = True;
	VFBoolType Reflect;			//点击由父控件报告
	VFBoolType CacheBG;			//缓存背景
	VFListType SubList;			//子控件
};

//文字或图片
class CUIStatic : public CUIWnd
{
public:
	VFBoolType Picture;			//画图片而不是文字
	VFStringType Image;
	VFStringType Text;
	VFWORDType FontIndex;			//UIFont.ini 中的字体序号
	VFDWORDType Color = 0xFFFFFF;
	VFDWORDType Format;			//DrawText 的格式
	VFIntType Opaque = 1;			//1 透明, 2 不透明
	VFBoolType AlphaCheck;			//图片透明处不接受点击
};

//带下划线的链接
class CUILink : public CUIStatic
{
public:
};

//三种颜色的链接
class CUILink2 : public CUILink
{
public:
	VFDWORDType FocusColor = 0xFF0000;	//鼠标在上面时
	VFDWORDType SinkColor = 0xFFFFFF;	//按下时
};

//分组框
class CUIGroup : public CUIStatic
{
public:
	VFDWORDType BorderColor;
};

//数字串, Image 是十个数字格
class CUINumber : public CUIStatic
{
public:
};

//按钮
class CUIBtn : public CUIWnd
{
public:
	VFIntType BtnType;			//0 到 6
	VFBoolType UseDisable = True;		//主图有禁用格
	VFStringType MainImage;
	VFStringType Text;
	VFWORDType FontIndex;
	VFDWORDType Color = 0xFFFFFF;
	VFBoolType AlphaCheck;
	VFBoolType Checked;
	VFStringType CheckImage;
	VFStringType UnCheckImage;
	VFStringType LeftImage;
	VFStringType CenterImage;
	VFStringType RightImage;
};

//放控件的图片
class CUIPicWnd : public CUIWnd
{
public:
	VFStringType Image;
};

//进度条, Image 是进度条本身
class CUIProgress : public CUIStatic
{
public:
	VFIntType PrgType;			//0 横向, 1 纵向, 2 3 反向, 4 5 滑块
	VFStringType BkImage;
	VFIntType Start;
	VFIntType End;
	VFFloatType PrgPos;
	VFFloatType Step;			//每秒前进的单位
	VFBoolType ShowText = True;		//显示百分比
	VFBoolType Loop;
};

//滚动文字
class CUIMoveText : public CUIStatic
{
public:
	VFFloatType Speed = 20;			//每秒像素
	VFIntType Direction;			//0 向左, 1 向右
};

//翻页条, Image 是当前页 其他页 鼠标所在页三格
class CUIPage : public CUIStatic
{
public:
	VFDWORDType TotalPage;
	VFVector2iType BtnSize;			//每格的宽和高
	VFIntType Align;			//0 左, 1 中, 2 右
};

//按 UI 脚本放置的对话框
class CResDlg
{
public:
	VFVector2iType Pos;
	VFVector2iType Size;			//宽高都大于 0 时才移动
	VFStringType CaptionText;
};

class CPictureDlg : public CResDlg
{
public:
	VFStringType Image;
};

//网页控件, 由程序创建, 脚本项只给位置和大小
class CHtmlBrower
{
public:
	VFVector2iType Pos;
	VFVector2iType Size;			//宽高都大于 0 时才移动
	VFStringType CaptionText;		//不显示
};

//换肤对话框框架
class CBaseDialog : public CResDlg
{
public:
	VFIntType DlgType;			//0 只有关闭, 1 最小化和最大化, 2 最大化禁用, 3 不变
	VFIntType BorderThick;
	VFIntType TitleHeight = 26;
	VFIntType IconSize = 20;
	VFIntType TitleTextOffset = 3;
	VFIntType TitleBtnOffsetX;
	VFIntType TitleBtnOffsetY;
	VFBoolType ShowIconText = True;
	VFIntType TitleBtnSpace;
	VFDWORDType BkColor = 0xFFFFFF;
	VFBoolType UseKeyColor;			//按关键色裁剪窗口
	VFDWORDType KeyColor = 0xFF00FF;	//0x00RRGGBB
	VFDWORDType Tolerance = 0xFF00FF;	//0x00RRGGBB
	VFWORDType TitleFontIndex;
	VFWORDType DlgFontIndex;
	VFStringType IconImage;
	VFStringType MinBtnImage;		//四格: 正常 鼠标在上 按下 禁用
	VFStringType MaxBtnImage;
	VFStringType RestoreBtnImage;
	VFStringType CloseBtnImage;
};

//九张图的框架
class CVarDialog : public CBaseDialog
{
public:
	VFStringType TLImage;
	VFStringType TMImage;
	VFStringType TRImage;
	VFStringType MLImage;
	VFStringType MMImage;
	VFStringType MRImage;
	VFStringType BLImage;
	VFStringType BMImage;
	VFStringType BRImage;
};

//三张图的框架
class CFixedDialog : public CBaseDialog
{
public:
	VFStringType TopImage;
	VFStringType MidImage;
	VFStringType BottomImage;
};

//UIFont.ini 的一项字体
class UIFontInfo
{
public:
	VFStringType FontName = "宋体";
	VFIntType Size = 12;			//磅
	VFBoolType Bold;
	VFBoolType Underline;
	VFVector3iType Color;			//红 绿 蓝
};
