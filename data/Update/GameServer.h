#pragma once

//经验等级称号
enum VFETitleNormalType
{
	新手,
	学徒,
	熟手,
	高手,
	大师,
	宗师,
	传奇
};

//经验等级
class VFExpGrade
{
public:
	VFIntType ReqExp;		//升到本级所需经验
	VFETitleNormalType Title;	//本级称号
};
