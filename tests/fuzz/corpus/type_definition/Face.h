// 表情: Face.ini 的一项. 第 i 项就是表情图的第 i 格.
#pragma once

class VFFace
{
public:
	VFStringType Code;			//聊天文字里的表情代码, 也是选表情时插入的文字
	VFStringType Tip;			//鼠标在表情上时的提示
};
