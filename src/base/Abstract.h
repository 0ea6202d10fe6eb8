#pragma once
// TAV::Abstract: the base of every API object. It gives each object a weak
// pointer to itself, an optional meta record (AbstractMeta) for what its
// native class does not declare, and the eight virtual operations that the
// registry, the serialisers, the cloner and the scripts call without knowing
// the concrete class. Classes keep these eight first, in this order.
#include <type_traits>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class APINode;
}

namespace TAV {

class AbstractMeta;
class ScriptContext;
class Serial;

// The number of nested clone copy steps running now (Abstract::CopyConstructor);
// 0 when no clone is in progress. Past 10 a copy step stays shallow.
extern int gCloneDepth;

class Abstract {
 public:
  // The class node of TAV::Abstract, set by type registration.
  static WeakPtr<Root::APINode> sType;

  Abstract() = default;
  // The copy has its own meta record (when the source has one) and no weak
  // self pointer until it is wrapped.
  Abstract(const Abstract& other);
  // Copies the meta record; the weak self pointer stays this object's own.
  Abstract& operator=(const Abstract& other);
  virtual ~Abstract();

  // The override type of the meta record when there is a live one and
  // baseType is false, else the class's own node.
  virtual const WeakPtr<Root::APINode>& GetType(bool baseType = false) const;
  virtual void Serialize(Serial* serial);
  // Never overridden; kept for the order of the operations.
  virtual void Link(Serial* serial);
  virtual StrongPtr<Abstract> AbstractClone();
  virtual void Overwrite(StrongPtr<Abstract> other);
  virtual void CopyEvents();
  virtual String Func_GetURI() const;

  static StrongPtr<Abstract> Func__New();
  void Constructor() {}
  void PostInit();
  // The object-level step of a clone, run on the new object: its events,
  // deep copies of its owned user values, parent links of the copied
  // children re-pointed to it, and its place among the instances of its
  // object resource.
  void CopyConstructor(const Abstract& source);
  // Runs each property script of the object in the context and writes its
  // result into the property its path addresses.
  void RunPropertyScripts(ScriptContext* context);

  const WeakPtr<Abstract>& GetThis() const { return mWeakThis; }
  StrongPtr<Abstract> GetThisStrong() const { return mWeakThis.lock(); }

  // The meta record, made on first use.
  AbstractMeta& GetMeta();
  // True unless a user value of this object is missing or different in the
  // other; values only the other has are not looked at.
  bool Equality(const Abstract& other) const;
  bool operator==(const Abstract& other) const { return Equality(other); }

  AbstractMeta* mMeta = nullptr;
  WeakPtr<Abstract> mWeakThis;

 protected:
  // GetType's rule for a class whose own node is `own`.
  const WeakPtr<Root::APINode>& TypeOrOverride(const WeakPtr<Root::APINode>& own, bool baseType) const;
};

// The creation protocol of every class: the object with its count block and
// weak self pointer, then its Constructor, then its PostInit.
template <class T> StrongPtr<T> NewObject() {
  StrongPtr<T> object = NewPtr<T>();
  object->Constructor();
  object->PostInit();
  return object;
}

// What every API class would otherwise repeat, written once: its class node
// handle, GetType with the override rule, the factory Func__New and a typed
// GetThis. A class derives from ApiObject<Class, Base> in place of Base.
template <class T, class Base = Abstract> class ApiObject : public Base {
 public:
  using Base::Base;

  static inline WeakPtr<Root::APINode> sType;

  const WeakPtr<Root::APINode>& GetType(bool baseType = false) const override {
    return this->TypeOrOverride(sType, baseType);
  }
  static StrongPtr<T> Func__New() { return NewObject<T>(); }
  StrongPtr<T> GetThis() const { return StaticCast<T>(this->mWeakThis.lock()); }
  // The clone as the class.
  StrongPtr<T> Func__Clone() { return StaticCast<T>(this->AbstractClone()); }

  // A new T copied from this object, wrapped, then the copy step (the
  // class's own CopyConstructor when it has one) and PostInit.
  StrongPtr<Abstract> AbstractClone() override {
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
      StrongPtr<T> clone = NewPtr<T>(static_cast<const T&>(*this));
      clone->CopyConstructor(static_cast<const T&>(*this));
      clone->PostInit();
      return clone;
    } else {
      return Base::AbstractClone();
    }
  }
};

// Overwrite's member-wise copy from another object of the same class; the
// target keeps its own weak self pointer. Objects of other classes are
// left alone.
template <class T> void OverwriteFrom(T& target, const StrongPtr<Abstract>& other) {
  const T* source = dynamic_cast<const T*>(other.Ptr());
  if (!source || source == &target) return;
  WeakPtr<Abstract> self = target.mWeakThis;
  target = *source;
  target.mWeakThis = self;
}

// A deep copy of an array of pointers: each element's clone; empty elements
// stay empty.
template <class T> Array<StrongPtr<T>> CloneArray(const Array<StrongPtr<T>>& array) {
  Array<StrongPtr<T>> clones;
  clones.Reserve(array.size());
  for (const StrongPtr<T>& element : array)
    clones.push_back(element ? StaticCast<T>(element->AbstractClone()) : StrongPtr<T>());
  return clones;
}

}  // namespace TAV
