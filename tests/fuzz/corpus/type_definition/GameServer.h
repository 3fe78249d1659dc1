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

// Node types of the game tree, which the hall sends as data-language text (messages 5/5
// and 5/6). A node's entry names its kind followed by "Type" (the words of the two
// definition keywords may not appear in these leading lines: the compiler takes the
// first of them as the start of the definition).
class VFServerIDType
{
public:
	VFByteType Kind = 255;		// 4: a game server, 255: none
	VFWORDType Num = 65535;		// the server's number
};

class VFTreeNodeType
{
public:
	VFIntType SID;
	VFIntType SType;
	VFStringType Res;		// base name of the game's pictures
	VFListType Subs;		// the child nodes
};

class VFGameType : public VFTreeNodeType
{
public:
	VFStringType Name;
	VFIntType Category;
	VFIntType Type;			// 0 a game with rooms, 1 a web game
	VFIntType State;		// 1 under maintenance
	VFStringType Url;
	VFStringType RuleUrl;
};

class VFServerType : public VFTreeNodeType
{
public:
	VFServerIDType GID;
	VFStringType OIp;
	VFWORDType OPort;
	VFStringType Module;		// path of the game program
	VFStringType SName;
	VFIntType Count;		// players online
	VFIntType DskNum = 1;		// tables
	VFIntType State;		// 0 good, 1 normal, 5 unavailable, other busy
	VFWORDType RoomMode;
	VFStringType PStr;		// room properties
};

// A recent or hot game of the hall's left view (Update/lastlogin.ini, Update/hotnewgame.ini):
// the badge (0 hot, 1 new), the game's Type and Name, the server's address and port, and the
// cell the program fills in when it shows the record.
class VFGameShortCutType
{
public:
	VFDWORDType Category;
	VFDWORDType Type;
	VFStringType Name;
	VFStringType IP;
	VFWORDType Port;
	VFDWORDType Wnd;
};

// One effect of an item (FuncOp 2: an avatar item, Param1 the avatar it grants).
class VFPropFuncType
{
public:
	VFIntType FuncOp;
	VFIntType Param1;
	VFIntType Param2;
};

// An item of the catalogue (Update/PropInfoList.ini): the widths the program reads.
class VFPropInfoType
{
public:
	VFStringType Name;
	VFWORDType ID;
	VFWORDType Type;
	VFWORDType Cat;			// shop tabs, one bit each, 0 all of them
	VFStringType Commentary;
	VFStringType IconFileName;
	VFStringType ImgFileName;
	VFStringType ValidTime;
	VFByteType Sell;		// offered in the shop
	VFFloatType Price;		// platform coins
	VFIntType YuanBao;		// ingots, 0 not for ingots
	VFListType FuncList;		// VFPropFuncType effects
};
