#pragma once
// Definitions of the member templates of TAV::Serial. Built only from the
// virtual operations, so each template serves every serialiser. Included by
// the classes that serialise their members.
#include <functional>
#include <optional>
#include <type_traits>

#include "base/Abstract.h"
#include "base/Enum.h"
#include "base/Log.h"
#include "base/Serial.h"
#include "base/TypeTraits.h"

namespace TAV {

// The dotted name of the object's class for messages ("void" without one).
String ObjectTypeName(const Abstract& object);
// The object's class is the class node or derives from it; false for an
// expired class node.
bool IsOfClass(const Abstract& object, const WeakPtr<Root::APINode>& classNode);

// Stores the object that a serialiser operation handed back (a property
// changer or a visitor may replace it) into a typed member; an object of
// another class is refused with an Error and the member keeps its object.
template <class T> void AssignMemberObject(StrongPtr<T>& pointer, const StrongPtr<Abstract>& object) {
  if (object.Ptr() == static_cast<Abstract*>(pointer.Ptr())) return;
  if (object && !dynamic_cast<T*>(object.Ptr())) {
    Log(0, Level::Error,
        "Cannot store an object of type '" + ObjectTypeName(*object) + "' as '" + GetElementTypeName<StrongPtr<T>>() +
            "'.");
    return;
  }
  pointer = StaticCast<T>(object);
}
template <class T> void AssignMemberObject(WeakPtr<T>& pointer, const WeakPtr<Abstract>& object) {
  StrongPtr<Abstract> alive = object.lock();
  StrongPtr<T> typed = pointer.lock();
  if (alive.Ptr() == static_cast<Abstract*>(typed.Ptr())) return;
  AssignMemberObject(typed, alive);
  pointer = typed;
}

// A stored field of a member table (TAV_SERIALIZE_FIELDS): an array whole;
// an enumeration or a flags set by the names of its table (the bits as one
// 32-bit value, or 64-bit for a wider set); an owned object that the
// serialiser has no operation for as a nested member (a reader makes a
// missing one by its class's factory); any other value against the field's
// default.
template <class T> void SerializeField(Serial* serial, const char* name, T& value, const T& fieldDefault) {
  if constexpr (IsArray<T>::value) {
    serial->Serialize(name, value);
  } else if constexpr (std::is_enum_v<T> && requires { TavEnumNames(value); }) {
    using Bits = std::conditional_t<(sizeof(T) > 4), int64_t, int>;
    Bits bits = static_cast<Bits>(value);
    if constexpr (FlagsSet<T>)
      serial->SerializeFlags(name, TavEnumNames(value), bits, static_cast<Bits>(fieldDefault));
    else
      serial->Serialize(name, TavEnumNames(value), bits, static_cast<Bits>(fieldDefault));
    value = static_cast<T>(static_cast<std::underlying_type_t<T>>(bits));
  } else if constexpr (IsStrongPtr<T>::value && !requires { serial->Serialize(name, value, fieldDefault); }) {
    serial->SerializePointer(name, value, IsStrongPtr<T>::Element::sType.lock());
  } else {
    serial->Serialize(name, value, fieldDefault);
  }
}

// A field stored through its accessors: a writer takes the getter's value; a
// reader reads into a copy of the member and hands it to the setter only when
// it differs from the member.
template <class T, class Get, class Set>
void SerializeThrough(Serial* serial, const char* name, const T& member, const T& fieldDefault, Get get, Set set) {
  if (serial->IsWriting()) {
    T value = get();
    SerializeField(serial, name, value, fieldDefault);
    return;
  }
  T value = member;
  SerializeField(serial, name, value, fieldDefault);
  if (!(value == member)) set(value);
}

// An array of owned objects of its declared class (the serial kind `owned`):
// a reader makes a missing element by the class's factory.
template <class T> void SerializeOwnedArray(Serial* serial, const char* name, Array<StrongPtr<T>>& array) {
  serial->SerializeChildren(name, array, T::sType.lock(), &T::Func__New);
}

// The parent link of a tree class: the serialiser's parent object when it is
// of the link's class, else empty.
template <class T> void ReadParentLink(Serial* serial, WeakPtr<T>& link) { link = serial->GetParent<T>(); }
template <class T> void ReadParentLink(Serial* serial, StrongPtr<T>& link) { link = serial->GetParent<T>(); }

// An API-node reference field, by its dotted name (an array by each name).
inline void SerializeNodeField(Serial* serial, const char* name, WeakPtr<Root::APINode>& node) {
  serial->SerializeAPINode(name, node, String(), false);
}
inline void SerializeNodeField(Serial* serial, const char* name, Array<WeakPtr<Root::APINode>>& nodes) {
  serial->SerializeAPINode(name, nodes);
}
// A node held strongly is stored the same way.
inline void SerializeNodeField(Serial* serial, const char* name, StrongPtr<Root::APINode>& node) {
  WeakPtr<Root::APINode> weak = node;
  serial->SerializeAPINode(name, weak, String(), false);
  if (!serial->IsWriting()) node = weak.lock();
}

template <class T> StrongPtr<T> Serial::GetParent() {
  if (!mParent || !IsOfClass(*mParent, T::sType)) return StrongPtr<T>();
  return StaticCast<T>(mParent);
}

template <class E>
bool Serial::AdaptArray(const char* name, Array<E>& array, int& count, uint64_t elementSize,
                        uint64_t leastStoredBytes) {
  if (mRemoveRequest) {
    array.remove(count);
    count = array.size();
    mChanged = true;
    mRemoveRequest = false;
    return true;
  }
  if (mMoveFrom != -1) {
    MoveChild(array, mMoveFrom, mMoveTo);
    mMoveFrom = -1;
    mMoveTo = -1;
    mChanged = true;
    return true;
  }
  if (!CountFits(name, count, elementSize) || !CanHold(count, leastStoredBytes)) return false;
  array.resize(count);
  return true;
}

template <class E, class Step>
void Serial::SerializeArrayFrame(const char* name, Array<E>& array, uint64_t elementSize, ArrayFrame frame,
                                 Step&& step) {
  if (mOmitDefaults && array.empty()) return;
  const bool dynamic = frame.dynamic;
  // Only the elements and the message of too deep a nesting see the parent
  // switch, so it is made only where one of them comes.
  std::optional<ParentSwitch> outerSwitch;
  if (frame.switchBeforeOpen && OpeningTooDeep()) outerSwitch.emplace(*this);
  int count = array.size();
  BeginMember(name, count, true, dynamic);
  if (!mSkip) {
    if (mReading && !AdaptArray(name, array, count, elementSize, frame.leastStoredBytes)) {
      AbandonMember(name, dynamic);
      return;
    }
    size_t keep = mPendingLinks.size();
    if (count > 0 && !array.empty()) {
      std::optional<ParentSwitch> innerSwitch;
      if (!outerSwitch) innerSwitch.emplace(*this);
      for (int i = 0; i < count && i < array.size() && !Exhausted(); ++i) step(array[i], i);
    }
    if (frame.resolveLinks && mPendingLinks.size() > keep) ResolvePendingLinks(keep);
  }
  EndMember(name, dynamic);
}

template <class T> void Serial::SerializeOwned(const char* name, StrongPtr<T>& pointer, bool element) {
  if (mLendsPointers) {
    if (pointer) SerializeObjectBody(name, *pointer);
    return;
  }
  StrongPtr<Abstract> object = pointer;
  SerializeStrongPointer(name, object, element);
  AssignMemberObject(pointer, object);
}

template <class T>
void Serial::SerializePointer(const char* name, StrongPtr<T>& pointer, const StrongPtr<Root::APINode>& expectedType,
                              StrongPtr<T> (*creator)(), bool element) {
  int count = pointer ? 1 : 0;
  BeginMember(name, count, false, false);
  if (!mSkip) {
    if (count != 0) {
      if (mParenting && !pointer) pointer = creator ? creator() : StaticCast<T>(NewMemberObject(expectedType));
      SerializeOwned(name, pointer, element);
      NextElement(name, false, false);
    } else {
      // A reader that met no stored object clears the member, unless the
      // member declares a default object. A writer never loses its object.
      if (pointer && mReading) {
        if (!name) FailedAssertion("attribute");
        if (!MemberHasDefaultObject(name)) pointer.reset();
      }
      if (!pointer) {
        StrongPtr<Abstract> none;
        SerializeStrongPointer(name, none, element);
        AssignMemberObject(pointer, none);
      }
    }
  }
  EndMember(name, false);
}

template <class T>
void Serial::SerializePointer(const char* name, WeakPtr<T>& pointer, const StrongPtr<Root::APINode>& expectedType,
                              bool element) {
  int count = pointer.expired() ? 0 : 1;
  BeginMember(name, count, false, false);
  if (!mSkip) {
    WeakPtr<Abstract> object;
    if (count != 0) {
      object = pointer.lock();
      SerializeWeakPointer(name, object, element);
      AssignMemberObject(pointer, object);
      NextElement(name, false, false);
    } else {
      if (mReading) pointer.reset();
      SerializeWeakPointer(name, object, element);
      AssignMemberObject(pointer, object);
    }
  }
  EndMember(name, false);
}

template <class T>
void Serial::SerializeChildren(const char* name, Array<StrongPtr<T>>& array,
                               const StrongPtr<Root::APINode>& expectedType, StrongPtr<T> (*creator)()) {
  SerializeArrayFrame(name, array, SerialElementSize<T>(), {.resolveLinks = true}, [&](StrongPtr<T>& element, int i) {
    if (mParenting && !element) element = creator ? creator() : StaticCast<T>(NewMemberObject(expectedType));
    if (!element && !mProcessor)
      Log(0, Level::Warning,
          "Missing element index " + std::to_string(i) + " of array with " +
              std::to_string(static_cast<uint32_t>(array.size())) + " element(s).");
    SerializeOwned(name, element, true);
    NextElement(name, false, false);
  });
}

template <class T>
void Serial::SerializeChildren(const char* name, Array<WeakPtr<T>>& array,
                               const StrongPtr<Root::APINode>& expectedType) {
  SerializeArrayFrame(name, array, sizeof(T), {.resolveLinks = true}, [&](WeakPtr<T>& element, int) {
    WeakPtr<Abstract> object = element.lock();
    SerializeWeakPointer(name, object, true);
    AssignMemberObject(element, object);
    NextElement(name, false, false);
  });
}

template <class S>
  requires requires(S& s, Serial* serial) { s.Serialize(serial); }
void Serial::Serialize(const char* name, S& value, const S& defaultValue) {
  if (mOmitDefaults && value == defaultValue) return;
  int count = 1;
  BeginMember(name, count, false, false);
  if (!mSkip) {
    if (count != 0) {
      {
        ParentSwitch parent(*this);
        MemberNameSwitch member(*this, name);
        value.Serialize(this);
      }
      NextElement(name, false, false);
    } else if (mReading) {
      value = defaultValue;
    }
  }
  EndMember(name, false);
}

template <class S>
  requires requires(S& s, Serial* serial) { s.Serialize(serial); }
void Serial::Serialize(const char* name, Array<S>& array) {
  // Every structure stores at least one value.
  const ArrayFrame frame{.switchBeforeOpen = true, .leastStoredBytes = 1};
  SerializeArrayFrame(name, array, SerialElementSize<S>(), frame, [&](S& element, int) {
    {
      MemberNameSwitch member(*this, name);
      element.Serialize(this);
    }
    NextElement(name, false, false);
  });
}

template <class T> void Serial::SerializeObject(const char* name, T& object, const T& defaultObject) {
  if (mOmitDefaults && object == defaultObject) return;
  int count = 1;
  BeginMember(name, count, false, false);
  if (!mSkip) {
    if (count != 0) {
      SerializeObjectBody(name, object);
      NextElement(name, false, false);
    } else if (mReading) {
      object = defaultObject;
    }
  }
  EndMember(name, false);
}

template <class T> void Serial::SerializeDynamic(const char* name, StrongPtr<T>& pointer) {
  if (mOmitDefaults && !pointer) return;
  int count = 1;
  BeginMember(name, count, false, true);
  if (!mSkip) {
    if (count != 0) {
      ParentSwitch parent(*this);
      StrongPtr<Abstract> object = pointer;
      SerializeDynamic(name, object, T::sType.lock(), false);
      if (object != pointer) pointer = StaticCast<T>(object);
    } else if (mReading) {
      pointer.reset();
    }
  }
  EndMember(name, true);
}

template <class T> void Serial::SerializeDynamicChildren(const char* name, Array<StrongPtr<T>>& array) {
  StrongPtr<Root::APINode> expected = T::sType.lock();
  // Each element stores its type's URI.
  const ArrayFrame frame{.dynamic = true, .leastStoredBytes = kStoredTextBytes};
  SerializeArrayFrame(name, array, sizeof(T), frame, [&](StrongPtr<T>& element, int) {
    StrongPtr<Abstract> object = element;
    SerializeDynamic(name, object, expected, true);
    if (object != element) element = StaticCast<T>(object);
  });
}

template <class O, class Getter, class Setter>
void Serial::SerializeAPINode(const char* name, WeakPtr<Root::APINode>& member, O& object, Getter getter, Setter setter,
                              const String& defaultURI) {
  if (mReading) {
    WeakPtr<Root::APINode> copy = member;
    SerializeAPINode(name, copy, defaultURI, false);
    if (copy.lock() != member.lock()) std::invoke(setter, object, copy);
    return;
  }
  WeakPtr<Root::APINode> value = std::invoke(getter, object);
  SerializeAPINode(name, value, defaultURI, false);
}

template <class T> void Serial::SerializeResource(const char* name, WeakPtr<T>& member, const String& defaultURI) {
  bool touched = false;
  WeakPtr<Abstract> reference = member.lock();
  SerializeResource(name, reference, T::sType.lock(), defaultURI, &touched, false);
  member = StaticCast<T>(reference.lock());
}

template <class T> void Serial::SerializeResource(const char* name, Array<WeakPtr<T>>& array) {
  StrongPtr<Root::APINode> expected = T::sType.lock();
  SerializeArrayFrame(name, array, sizeof(T), {.leastStoredBytes = kStoredTextBytes}, [&](WeakPtr<T>& element, int) {
    bool touched = false;
    WeakPtr<Abstract> reference = element.lock();
    SerializeResource(name, reference, expected, String(), &touched, true);
    element = StaticCast<T>(reference.lock());
    NextElement(name, false, false);
  });
}

template <class T> void Serial::SerializeConnection(const char* name, WeakPtr<T>& member) {
  if (mOmitDefaults && member.expired()) return;
  int id = -1;
  if (StrongPtr<T> target = member.lock()) id = target->Func_GetID(mThis, mParent);
  Serialize(name, id, -1);
  if (mReading && id != -1) {
    PendingLink link;
    link.target = [&member](const WeakPtr<Abstract>& found) { member = StaticCast<T>(found.lock()); };
    link.resolver = &T::Func_FindID;
    link.thisObject = mThis;
    link.parentObject = mParent;
    link.id = id;
    mPendingLinks.push_back(std::move(link));
  }
}

}  // namespace TAV
