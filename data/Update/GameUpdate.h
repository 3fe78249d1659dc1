// 游戏的版本文件 Update/<游戏目录>Update.ini 的类型: 版本控制.Ver 是三个 16 位无符号数 (主, 次, 构建); 全为 0 表示游戏还没有安装.
#pragma once

class VFGameVersionType
{
public:
	VFWORDType Major;
	VFWORDType Minor;
	VFWORDType Build;
};

class VFGameUpdateType
{
public:
	VFGameVersionType Ver;
};
