#pragma once
// The base of the GDI object wrappers (CPen, CBrush, CFont, CBitmap, CRgn): owns one GDI
// handle and deletes it with the object, unless it was detached.
//
// FromHandle and CDC::SelectObject answer the attached object of a handle; for a handle
// that no object owns they hand out a temporary wrapper, which belongs to the calling
// thread, never deletes its handle and lives until the thread's next idle moment
// (AfxDeleteTempGdiObjects).
//
// Threads: an object is used by one thread at a time; temporaries by their thread only.

#include <memory>

#include "platform/app/CObject.h"
#include "platform/gdi/Gdi.h"

class CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  ~CGdiObject() override { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  // An attached object is the one FromHandle (and SelectObject) answer for its handle.
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
  }
  int GetObject(int size, void* buffer) const { return ::GetObjectA(m_hObject, size, buffer); }

  // A wrapper of the handle: a temporary one of this thread (null for a null handle).
  static CGdiObject* FromHandle(HGDIOBJ object);

 protected:
  // The temporary wrapper of type T for a handle.
  template <typename T>
  static T* TemporaryOf(HGDIOBJ object);
  static CGdiObject* FindTemporary(HGDIOBJ object);
  static CGdiObject* FindPermanent(HGDIOBJ object);
  static void KeepTemporary(std::unique_ptr<CGdiObject> object);
};

// Drops the calling thread's temporary wrappers (their handles are not deleted).
void AfxDeleteTempGdiObjects();

namespace platform::app {
std::size_t TemporaryGdiObjectCount();
}  // namespace platform::app

template <typename T>
T* CGdiObject::TemporaryOf(HGDIOBJ object) {
  if (!object) return nullptr;
  if (CGdiObject* found = FindPermanent(object)) {
    if (T* typed = dynamic_cast<T*>(found)) return typed;
  }
  if (CGdiObject* found = FindTemporary(object)) {
    if (T* typed = dynamic_cast<T*>(found)) return typed;
  }
  auto wrapper = std::make_unique<T>();
  T* raw = wrapper.get();
  raw->m_hObject = object;  // not attached: a temporary never deletes its handle
  KeepTemporary(std::move(wrapper));
  return raw;
}
