#pragma once
// Class factories: objects that the system builds from text are created by class name.
// A family (windowless controls, the game tree's nodes, room properties) keeps one
// BinderMap from class name to a binder that creates and destroys objects of one class,
// as pointers to the family's base class. Names compare without regard to letter case
// (the text type's order), so "cuistatic" names "CUIStatic".
//
// Threads: a map is used by one thread (the control registry: the UI thread).

#include <map>
#include <memory>
#include <type_traits>

#include "base/String.h"

template <class Base>
class BinderAbstract {
 public:
  virtual ~BinderAbstract() = default;
  // A new default-constructed object of the bound class.
  virtual Base* Create() = 0;
  // Deletes the object through its own virtual destructor; nothing for none.
  virtual void Destroy(Base* object) = 0;
};

template <class T, class Base>
class TBinder final : public BinderAbstract<Base> {
  static_assert(std::is_base_of_v<Base, T>, "a binder creates objects of its family's base class");
  static_assert(std::has_virtual_destructor_v<Base>, "objects are destroyed through their base");

 public:
  Base* Create() override { return new T(); }
  void Destroy(Base* object) override { delete object; }
};

template <class Base>
class BinderMap {
 public:
  BinderMap() = default;
  BinderMap(const BinderMap&) = delete;
  BinderMap& operator=(const BinderMap&) = delete;

  // Enters a binder for T under the name; a name already present keeps its first binder.
  template <class T>
  bool Register(const MTS::_String& name) {
    binders_.try_emplace(name, std::make_unique<TBinder<T, Base>>());
    return true;
  }
  bool IsRegistered(const MTS::_String& name) const { return binders_.count(name) != 0; }
  // The binder of a name, or null when it is not registered (for callers that make many
  // objects of one class).
  BinderAbstract<Base>* Find(const MTS::_String& name) const {
    auto it = binders_.find(name);
    return it == binders_.end() ? nullptr : it->second.get();
  }
  // None for a name that is not registered.
  Base* Create(const MTS::_String& name) const {
    auto it = binders_.find(name);
    return it == binders_.end() ? nullptr : it->second->Create();
  }
  // Nothing for a name that is not registered.
  void Destroy(Base* object, const MTS::_String& name) const {
    auto it = binders_.find(name);
    if (it != binders_.end()) it->second->Destroy(object);
  }
  void Clear() { binders_.clear(); }
  std::size_t Size() const { return binders_.size(); }

 private:
  struct NameOrder {
    bool operator()(const MTS::_String& a, const MTS::_String& b) const { return a < b; }
  };
  std::map<MTS::_String, std::unique_ptr<BinderAbstract<Base>>, NameOrder> binders_;
};
