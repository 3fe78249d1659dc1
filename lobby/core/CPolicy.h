#pragma once
// CPolicy: the pieces of the policy text of policy.ini (separated by ";"), loaded at
// start. Threads: the UI thread only.

#include "base/ArrayList.h"
#include "base/String.h"

class CPolicy {
 public:
  static CPolicy& GetInstance();

  CPolicy() = default;
  CPolicy(const CPolicy&) = delete;
  CPolicy& operator=(const CPolicy&) = delete;
  virtual ~CPolicy() = default;

  // False, with no message and an empty table, when the file cannot be opened; a ";" at
  // the very end adds no empty piece.
  bool Load(const MTS::_String& path);
  const MTLN::_ArrayList<MTS::_String>& Pieces() const { return m_pieces; }

 private:
  MTLN::_ArrayList<MTS::_String> m_pieces;
};
