#pragma once

//登录服务器
class LoginServer
{
public:
	VFStringType Name;		//服务器名称
	VFStringType IP;		//服务器地址
	VFWORDType Port = 17000;	//端口
};

//游戏设置
class GameSetting
{
public:
	VFByteType AutoLogin;		//自动登录
	VFIntType LastSelect;		//上次选择的服务器
	VFStringType AccountKey;	//记住的账号文件 Dynamic/Account.cfg 的密钥, 32 位十六进制数字, 空则用程序内置的密钥
};
