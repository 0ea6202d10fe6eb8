#pragma once
// Root.WaitCallback: one deferred call: an action, and a condition that must
// answer true first (an empty one always does) or a delay in seconds, with
// the source location and owner that identify repeated requests from the
// same place. When the action or the condition calls a native callback
// object, the record keeps that object alive for as long as it exists.
// A value type: copied by value, compared field by field; only Info is
// serialised.
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/callback/Callback.h"

namespace Root {

class APINode;

// Only Info is stored; every other field is transient and keeps its value
// when a record is read. The construction forms: _New (every field
// default), _New2 (an action), _New3 (an action and a condition), _New4 (an
// action and a delay).
// clang-format off
#define ROOT_WAIT_CALLBACK_MEMBERS(X, C)                                                                   \
  X(C, FIELD, Action, Callback, , state, field)                                                          \
  X(C, FIELD, Condition, Callback, , state, field)                                                       \
  X(C, FIELD, Delay, double, 0, state, field)                                                            \
  X(C, FIELD, Info, String, , kept, field)                                                               \
  X(C, FIELD, ResetFile, String, , state, field)                                                         \
  X(C, FIELD, ResetLine, int, 0, state, field)                                                           \
  X(C, FIELD, ResetReference, TAV::WeakPtr<TAV::Abstract>, , state, field)                               \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<WaitCallback>>)                             \
  X(C, BIND, _New2, (TAV::Constructor<&TAV::NewWith<WaitCallback, const Callback&>>))                    \
  X(C, BIND, _New3, (TAV::Constructor<&TAV::NewWith<WaitCallback, const Callback&, const Callback&>>))   \
  X(C, BIND, _New4, (TAV::Constructor<&TAV::NewWith<WaitCallback, const Callback&, double>>))
// clang-format on

class WaitCallback {
 public:
  // Each construction form makes every field default, then runs the
  // matching Constructor.
  WaitCallback() = default;
  explicit WaitCallback(const Callback& action) { Constructor(action); }
  WaitCallback(const Callback& action, const Callback& condition) { Constructor(action, condition); }
  WaitCallback(const Callback& action, double delay) { Constructor(action, delay); }

  // Delay and ResetLine 0, ResetReference and both holders emptied.
  void Constructor();
  // The action step: Action, its native callback object, Delay 0.
  void Constructor(const Callback& action);
  // The action step, then the condition step.
  void Constructor(const Callback& action, const Callback& condition);
  // The action step, then the delay.
  void Constructor(const Callback& action, double delay);

  static inline TAV::WeakPtr<APINode> sType;
  TAV::WeakPtr<APINode> GetType() const { return sType; }

  // The fields (Delay exact, ResetReference the same object or both empty or
  // gone), and beside them the holders.
  bool operator==(const WaitCallback& other) const {
    return TAV_FIELDS_EQUAL(ROOT_WAIT_CALLBACK_MEMBERS) && mActionCCallback == other.mActionCCallback &&
           mConditionCCallback == other.mConditionCCallback;
  }
  bool operator!=(const WaitCallback& other) const { return !(*this == other); }

  void Serialize(TAV::Serial* serial);

  TAV_DECLARE_MEMBERS(ROOT_WAIT_CALLBACK_MEMBERS)
  TAV::StrongPtr<CCallback> mActionCCallback;
  TAV::StrongPtr<CCallback> mConditionCCallback;

 private:
  // The callback's object when it is a native callback object: its dynamic
  // type is Root.CCallback or derives from it (by its class in C++ while no
  // class node is registered).
  static TAV::StrongPtr<CCallback> NativeOf(const Callback& callback);
};

}  // namespace Root
