#pragma once
// VField::VFReadScope: one level of nesting of the data-language readers. Every variable
// read and every block read holds a scope while it runs; a read that would nest deeper
// than the bound fails instead of exhausting the stack. The bound is kDefaultMaxDepth,
// or the tighter one of a restricted read (VFRestrictedReader) in progress.
//
// Threads: the depth and the active restricted read are per thread.

namespace VField {

class VFRestrictedReader;
class VFTypeBase;

class VFReadScope {
 public:
  static constexpr int kDefaultMaxDepth = 64;

  VFReadScope();
  ~VFReadScope();
  VFReadScope(const VFReadScope&) = delete;
  VFReadScope& operator=(const VFReadScope&) = delete;

  // False when this level is beyond the bound; the reader then fails.
  bool Ok() const { return ok_; }

  // The restricted read in progress on this thread, or null.
  static VFRestrictedReader* Restricted();
  // True when no restricted read is in progress or it accepts the type; a refusal is
  // recorded in the restricted reader.
  static bool Accepts(VFTypeBase* type);

 private:
  friend class VFRestrictedReader;
  static void SetRestricted(VFRestrictedReader* reader, int maxDepth);

  bool ok_;
};

}  // namespace VField
