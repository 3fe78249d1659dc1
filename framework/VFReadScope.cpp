/*
 * Counts nested scopes per thread and compares each new level with a bound that a restricted read
 * can replace.
 */
#include "framework/VFReadScope.h"

#include "framework/VFRestrictedReader.h"

namespace VField {

namespace {

thread_local int t_depth = 0;
thread_local int t_maxDepth = VFReadScope::kDefaultMaxDepth;
thread_local VFRestrictedReader* t_restricted = nullptr;

}  // namespace

VFReadScope::VFReadScope() : ok_(++t_depth <= t_maxDepth) {
  if (!ok_ && t_restricted) t_restricted->Refuse(MTS::_String("nesting deeper than the bound"));
}

// Refused scopes were counted too, so the decrement is unconditional.
VFReadScope::~VFReadScope() { --t_depth; }

VFRestrictedReader* VFReadScope::Restricted() { return t_restricted; }

bool VFReadScope::Accepts(VFTypeBase* type) { return !t_restricted || t_restricted->Accepts(type); }

void VFReadScope::SetRestricted(VFRestrictedReader* reader, int maxDepth) {
  t_restricted = reader;
  // The bound is relative to the current depth: at depth 3 with maxDepth 8, level 11 still passes.
  t_maxDepth = reader ? t_depth + maxDepth : kDefaultMaxDepth;
}

}  // namespace VField
