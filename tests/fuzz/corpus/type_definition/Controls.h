// 换肤的标准控件: 列表、编辑框、组合框和聊天框
// 对话框先创建或接管控件的窗口, 再从 UI 脚本的节点读取下面的键; 缺省值与程序的缺省值相同.
// 宽高都大于 0 时才移动窗口. 颜色都是 COLORREF (0x00BBGGRR).
#pragma once

//列表 (报表视图) 与它的表头
class CSkinListCtrl
{
public:
	VFVector2iType Pos;
	VFVector2iType Size;
	VFDWORDType TextColor;
	VFDWORDType BkColor = 0xFFFFFF;		//背景, 也是文字背景
	VFDWORDType BorderColor;		//窗口有边框时画一像素的边
	VFDWORDType SelectTextColor;		//选中行的文字
	VFDWORDType SelectBkColor = 0xFF0000;	//选中行的背景
	VFWORDType FontIndex;			//UIFont.ini 中的字体序号
	VFIntType HeaderHeight = 24;		//表头高度
	VFDWORDType HeaderTextColor;
	VFStringType HeaderImage;		//表头背景, 拉伸
	VFStringType SplitImage;		//第二列起每列左边的分隔图
};

//编辑框
class CUIEdit
{
public:
	VFVector2iType Pos;
	VFVector2iType Size;
	VFStringType CaptionText;		//不为空时作为窗口文字
	VFDWORDType TextColor;
	VFDWORDType BkColor = 0xFFFFFF;
	VFDWORDType DisableColor = 0xEFE5D6;	//禁用时的背景
	VFDWORDType BorderColor;
	VFWORDType FontIndex;
};

//组合框, ArrowImage 是下拉按钮的四格: 正常 鼠标在上 按下 禁用
class CUIComboBox
{
public:
	VFVector2iType Pos;
	VFVector2iType Size;
	VFDWORDType TextColor;
	VFDWORDType BkColor = 0xFFFFFF;
	VFDWORDType DisableColor = 0xEFE5D6;
	VFDWORDType BorderColor;
	VFStringType ArrowImage;
	VFWORDType FontIndex;
};

//聊天框: 彩色文字, 表情代码显示成图片
//FaceImage 是表情图, 第 i 个表情在第 i mod FaceNumOfLine 列, 第 i div FaceNumOfLine 行
class COleRichEdit
{
public:
	VFVector2iType Pos;
	VFVector2iType Size;
	VFDWORDType BkColor = 0xFFFFFF;		//背景, 也是表情图片的底色
	VFDWORDType BorderColor;
	VFDWORDType DefaultFontColor;
	VFStringType DefaultFontName = "宋体";
	VFIntType DefaultFontSize = 9;		//磅
	VFStringType FaceImage;
	VFVector2iType FaceOffset;		//第 0 格的左上角
	VFVector2iType FaceSize;		//一格的宽高
	VFVector2iType FaceGap;			//格与格之间的像素
	VFIntType FaceNumOfLine = 1;		//每行几格
};
