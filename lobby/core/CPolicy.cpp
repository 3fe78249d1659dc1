/*
 * Reads a text file whole and cuts it at each ";" into the list of pieces, which replaces that of
 * an earlier Load.
 */
#include "lobby/core/CPolicy.h"

#include "base/StringMulCode.h"
#include "lobby/core/TextFile.h"

CPolicy& CPolicy::GetInstance() {
  static CPolicy instance;
  return instance;
}

bool CPolicy::Load(const MTS::_String& path) {
  m_pieces.Clear();
  MTS::_String text;
  if (!lobby::ReadWholeFile(path, text)) return false;
  MTS::_StringMulCode pieces(text, ";");
  for (MTS::_String piece = pieces.GetFirst(); !pieces.IsEnd(); piece = pieces.GetNext()) m_pieces.Add(piece);
  return true;
}
