#pragma once
// Root.CCallback: a callback implemented in native code, whose virtual
// operations native subclasses override. Root.Callback: a call to make
// later. So far a callback is what the script host's waits need: a call of a
// native callback object, which the callback keeps alive. Callbacks of API
// functions with argument lists come with the per-frame step.
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {

class CCallback : public TAV::ApiObject<CCallback> {
 public:
  // The base operations do nothing; CallBool answers false.
  virtual void CallVoid() {}
  virtual void CallVoidObject(TAV::StrongPtr<TAV::Abstract> object) {}
  virtual void CallVoidString(const String& text) {}
  virtual bool CallBool() { return false; }
};

class Callback {
 public:
  Callback() = default;
  // A callback of a native callback object, held strongly.
  explicit Callback(const TAV::StrongPtr<CCallback>& native);

  // True while the object lives.
  bool Func_Valid() const { return !m_This.expired(); }
  // The native object's CallVoid or CallBool; an invalid callback calls
  // nothing (CallBool answers false).
  void Func_CallVoid();
  bool Func_CallBool();

  TAV::WeakPtr<TAV::Abstract> m_This;
  // Set when This is a native callback object.
  TAV::StrongPtr<TAV::Abstract> m_ThisStrong;

 private:
  CCallback* Native() const;
};

}  // namespace Root
