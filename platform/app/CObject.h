#pragma once
// The root of the framework's classes, with run-time class information: every class that
// says DECLARE_DYNAMIC can name its class and be asked IsKindOf.
//
// Threads: the class records are constant; any thread.

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  const CRuntimeClass* m_pBaseClass;

  bool IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
      if (c == base) return true;
    return false;
  }
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
  bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

inline const CRuntimeClass CObject::classCObject{"CObject", nullptr};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

#define DECLARE_DYNAMIC(theClass)             \
 public:                                      \
  static const CRuntimeClass class##theClass; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(theClass, baseClass)                                           \
  const CRuntimeClass theClass::class##theClass { #theClass, RUNTIME_CLASS(baseClass) }; \
  const CRuntimeClass* theClass::GetRuntimeClass() const { return &theClass::class##theClass; }
