#pragma once
// CStringManager: the web addresses of Strings.ini. The file's root holds three tables,
// GameListURL, CommonURL and CommonSTR, whose named text values are read into three maps;
// the lobby looks addresses up by key in CommonURL. Keys compare byte by byte (letter
// case counts). No address is built into the program.
//
// Threads: the UI thread only.

#include <map>
#include <string>

#include "base/String.h"

class CStringManager {
 public:
  static CStringManager& GetInstance();

  CStringManager() = default;
  CStringManager(const CStringManager&) = delete;
  CStringManager& operator=(const CStringManager&) = delete;

  // Reads the file into the three tables, in the order GameListURL, CommonURL,
  // CommonSTR; a missing or empty table ends the loading there (the tables read before it
  // keep their content). A missing file shows "文件%s不存在." titled "文件错误". True
  // when all three were read.
  bool Load(const MTS::_String& path);
  // The address of a CommonURL key; an absent key is entered with an empty value and
  // gives the empty text. A value without a scheme is a page of the installation, named by
  // its path in the installation folder: its file address there (LocalPages.h), or the
  // empty text when the path leads out of the folder.
  MTS::_String GetURL(const MTS::_String& key);

  const std::map<std::string, std::string>& GameListURL() const { return m_gameListURL; }
  const std::map<std::string, std::string>& CommonURL() const { return m_commonURL; }
  const std::map<std::string, std::string>& CommonSTR() const { return m_commonSTR; }

 private:
  std::map<std::string, std::string> m_gameListURL;
  std::map<std::string, std::string> m_commonURL;
  std::map<std::string, std::string> m_commonSTR;
};
