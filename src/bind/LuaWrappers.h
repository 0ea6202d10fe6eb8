#pragma once
// The Lua wrappers of native members, written once and instantiated per
// member by the binding sources of every plug-in (never in widely included
// headers). A wrapper is the script-side entry of an API node: it counts the
// arguments, reads them by their C++ types, calls the native body (on the
// instance for a member) and pushes the result.
//
// The forms:
//   LuaWrapper<&F, defaults...>   a method, a static or plug-in function
//   LuaFactory<&F, defaults...>   a constructor: a raw structure pointer
//                                 result is a new value the script owns, and
//                                 so is a variant result
//   LuaGetter<G>                  a property read: a data member, a static
//                                 variable or a Get_X function
//   LuaOwnedGetter<G>             the same, a computed variant pushed as a
//                                 copy the script owns
//   LuaSetter<S>                  a property write: a data member, a static
//                                 variable or a Set_X function
//   LuaSetterAs<S, K>             the same, the value converted as kind K
//   LuaClone<K>                   _Clone of an object class
//   LuaLentElement<&F, &C::m_X, back>  _GetAt_ / _GetBackAt_ of an array
//                                 field whose structure elements are lent
//   LuaCallbackMaker<&F>          _Callback_M: a callback of method M
//   LuaSender<&F>                 _Send_M: the sender of network function M
//
// Counting: a C++ member function is a member node, whose instance is stack
// slot 1 (n = height - 1); anything else counts the whole height. A wrapper
// without arguments tests nothing and ignores extra arguments; with trailing
// defaults (constants compiled into the instance) it accepts a range. The
// given argument k (from 0) is read at index k + 1, after the instance of a
// member at k + 2. Count errors and
// conversion errors are Lua errors naming the called node's identifier path
// ("Root::Box::ContainsVector"); Lua's C++ build unwinds the wrapper, so
// what it has read is released.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/HeldGrowth.h"
#include "base/Pointers.h"
#include "base/TypeTraits.h"
#include "base/Types.h"
#include "bind/EntryShape.h"
#include "engine/lua/LuaArrays.h"
#include "engine/lua/LuaMemberEntry.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"

namespace TAV {

// A script array argument is an array of its elements.
template <class T, class P> struct IsArray<LuaArrayArgument<T, P>> : std::true_type {
  using Element = T;
};

// The count errors, raised with the called node's identifier path.
[[noreturn]] void LuaRaiseArgumentCount(lua_State* state, int expected, int given);
// Charges the collector of `state` with the held growth noted so far (a
// step of its incremental collection per the debt), unless a script has
// stopped it.
void LuaChargeHeldGrowth(lua_State* state);
[[noreturn]] void LuaRaiseArgumentRange(lua_State* state, int low, int high, int given);
[[noreturn]] void LuaRaiseSetterCount(lua_State* state, int given);
// A callback maker is named "_Callback_" + the method it is stored on.
[[noreturn]] void LuaRaiseCallbackCount(lua_State* state, int expected, int given);
// A network function's sender is named "_Send_" + the function it is
// stored on (or its own "_Send_" node's name, when called through that).
[[noreturn]] void LuaRaiseSenderCount(lua_State* state, int expected, int given);
// "Function expected instance.": a member's wrapper run without its
// instance. Out of line, so that no wrapper holds the message's text.
[[noreturn]] void LuaRaiseNoInstance(lua_State* state);
// Keeps the value in slot 1 (the instance a borrowed field was read from)
// alive for as long as the value on top of the stack lives.
void LuaKeepInstanceAlive(lua_State* state);

// A text constant as a template argument: the default of a String argument.
// (A structure argument's default is a function that makes it.)
template <size_t N> struct Literal {
  constexpr Literal(const char (&text)[N]) {
    for (size_t i = 0; i < N; ++i) value[i] = text[i];
  }
  char value[N];
};

namespace wrapper {

template <class T> using Bare = std::remove_cvref_t<T>;

using TAV::IsArray;
using TAV::IsStrongPtr;
using TAV::IsWeakPtr;
// How the elements of an array argument cross: their LuaValueTraits, or the
// policy a LuaArrayArgument names.
template <class T> struct ArrayPolicy {
  using Type = LuaValueTraits<typename IsArray<T>::Element>;
};
template <class T, class P> struct ArrayPolicy<LuaArrayArgument<T, P>> {
  using Type = P;
};

// Kinds that cross through their LuaValueTraits.
template <class T>
constexpr bool kScalar = std::is_arithmetic_v<T> || std::is_same_v<T, String> || std::is_same_v<T, Root::Variant>;
// A value structure: a class type that is neither a pointer, an array nor a
// scalar kind.
template <class T>
constexpr bool kStructure =
    std::is_class_v<T> && !kScalar<T> && !IsArray<T>::value && !IsStrongPtr<T>::value && !IsWeakPtr<T>::value;

template <class T> constexpr bool kStructureArray = false;
template <class E> constexpr bool kStructureArray<Array<E>> = kStructure<E>;

template <class T> LuaNodePtr TypeOf() { return T::sType.lock(); }

// An object pointer parameter taken by const reference: lent from the
// value's block where it is a strong pointer of the class (the Lua stack
// keeps the block, and with it the reference, for the call), else the
// pointer the full pull gives.
template <class T> class LentPointer {
 public:
  LentPointer(lua_State* state, int index) {
    if (const StrongPtr<Abstract>* lent = LuaLentPointerAt(state, index, T::sType)) {
      new (&mPointer) StrongPtr<T>(StrongPtr<T>::Adopt(static_cast<T*>(lent->Ptr()), lent->Block()));
      mLent = true;
    } else {
      new (&mPointer) StrongPtr<T>(LuaValueTraits<StrongPtr<T>>::Pull(state, index));
    }
  }
  // A default.
  LentPointer(StrongPtr<T> pointer) { new (&mPointer) StrongPtr<T>(std::move(pointer)); }
  LentPointer(LentPointer&& other) noexcept : mLent(other.mLent) {
    if (mLent) {
      new (&mPointer) StrongPtr<T>(StrongPtr<T>::Adopt(other.mPointer.Ptr(), other.mPointer.Block()));
    } else {
      new (&mPointer) StrongPtr<T>(std::move(other.mPointer));
    }
  }
  LentPointer(const LentPointer&) = delete;
  LentPointer& operator=(const LentPointer&) = delete;
  // A lent pointer took no reference, so it gives none back.
  ~LentPointer() {
    if (!mLent) mPointer.~StrongPtr<T>();
  }
  const StrongPtr<T>& Get() const { return mPointer; }

 private:
  union {
    StrongPtr<T> mPointer;
  };
  bool mLent = false;
};

template <class A>
constexpr bool kLent = std::is_lvalue_reference_v<A> && std::is_const_v<std::remove_reference_t<A>> &&
                       IsStrongPtr<Bare<A>>::value;
template <class A, bool = kLent<A>> struct LentOf {
  using Type = void;
};
template <class A> struct LentOf<A, true> {
  using Element = typename IsStrongPtr<Bare<A>>::Element;
  // The object base has no class handle of its own: its pointers take the
  // full pull.
  using Type = std::conditional_t<std::is_same_v<Element, Abstract>, void, LentPointer<Element>>;
};
template <class A> constexpr bool kLends = !std::is_void_v<typename LentOf<A>::Type>;

// The stored form of a parameter while the call is prepared: a structure
// passed by non-const reference is the script's own value (its address), so
// the body's change shows in the script; an object pointer by const
// reference is lent where it can be; everything else is a value.
template <class A>
using Stored = std::conditional_t<
    kLends<A>, typename LentOf<A>::Type,
    std::conditional_t<std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>> &&
                           kStructure<Bare<A>>,
                       Bare<A>*, Bare<A>>>;

// Reads a value of kind T at the stack index: arrays by the array pull, the
// rest by the traits of their kind (pointers by the full pointer pull:
// objects also come in variants, and type nodes as class or enumeration
// tables).
template <class T> T Pull(lua_State* state, int index) {
  if constexpr (IsArray<T>::value) {
    T values;
    LuaPullArray<typename IsArray<T>::Element, typename ArrayPolicy<T>::Type>(state, index, values);
    return values;
  } else {
    static_assert(std::is_enum_v<T> || kScalar<T> || IsStrongPtr<T>::value || IsWeakPtr<T>::value || kStructure<T>,
                  "no Lua conversion for this kind");
    return LuaValueTraits<T>::Pull(state, index);
  }
}

template <class A> Stored<A> PullStored(lua_State* state, int index) {
  if constexpr (kLends<A>) {
    return Stored<A>(state, index);
  } else if constexpr (std::is_pointer_v<Stored<A>>) {
    return static_cast<Stored<A>>(LuaPullCPtr(state, index, TypeOf<Bare<A>>(), true));
  } else {
    return Pull<Bare<A>>(state, index);
  }
}

// Pushes a value computed by the body: structures as new copies the script
// owns.
template <class T> void PushValue(lua_State* state, const T& value) {
  if constexpr (std::is_enum_v<T>) {
    // Enumerations and flag sets as their 32-bit value, zero-extended.
    lua_pushinteger(state, static_cast<lua_Integer>(static_cast<uint32_t>(value)));
  } else if constexpr (kScalar<T>) {
    LuaValueTraits<T>::Push(state, value, {});
  } else if constexpr (IsStrongPtr<T>::value) {
    LuaPushObject(state, StrongPtr<Abstract>(value), TypeOf<typename IsStrongPtr<T>::Element>());
  } else if constexpr (IsWeakPtr<T>::value) {
    LuaPushObject(state, StrongPtr<Abstract>(value.lock()), TypeOf<typename IsWeakPtr<T>::Element>());
  } else if constexpr (std::is_same_v<T, Array<Root::Variant>>) {
    // A computed array of variants: each a copy the script owns.
    LuaPushNewCPtr(state, new Array<Root::Variant>(value));
  } else if constexpr (IsArray<T>::value) {
    using E = typename IsArray<T>::Element;
    LuaNewArray(state, value.size());
    for (int i = 0; i < value.size(); ++i) {
      PushValue<E>(state, value[i]);
      lua_rawseti(state, -2, i + 1);
    }
  } else {
    static_assert(kStructure<T>, "no Lua conversion for this kind");
    LuaPushNewCPtr(state, new T(value), TypeOf<T>());
  }
}

// The object that keeps the storage of an instance of C alive: the object
// itself for object classes; none for structures (whose userdata is kept
// instead) and for static storage (C void). Asked for only when a structure
// is borrowed, so reading a scalar takes no reference.
template <class C> struct HeldOwner {
  StrongPtr<Abstract> operator()() const {
    if constexpr (std::is_base_of_v<Abstract, C>) {
      return instance ? static_cast<Abstract*>(instance)->GetThisStrong() : StrongPtr<Abstract>();
    } else {
      return {};
    }
  }
  // Whether the borrowed value keeps the instance's userdata alive instead.
  static constexpr bool kKeepInstance = !std::is_void_v<C> && !std::is_base_of_v<Abstract, C>;
  void* instance = nullptr;
};

// The block of the instance's userdata (slot 1) when that block finds its
// structure, of class C, again at each access (an element of an array, or a
// part of one), with the offset of `part` in that structure: a part lent
// from it must be found again through it, since the storage it lies in may
// move. Null when the instance stays where it is, or `part` is not in it.
template <class C> LuaStructureBlock* ResolvedInstance(lua_State* state, void* instance, const void* part, int& offset) {
  if constexpr (!HeldOwner<C>::kKeepInstance) {
    return nullptr;
  } else {
    LuaStructureBlock* block = LuaTaggedStructureAt(state, 1);
    if (!block || !block->mResolve || block->Address() != instance) return nullptr;
    const std::ptrdiff_t at = static_cast<const char*>(part) - static_cast<const char*>(instance);
    if (at < 0 || at >= static_cast<std::ptrdiff_t>(sizeof(C))) return nullptr;
    offset = static_cast<int>(at);
    return block;
  }
}

// Pushes a value held in storage (a field, a static variable, a reference
// result): structures and the structure elements of arrays are borrowed from
// it, the rest is copied.
template <class C, class T> void PushHeld(lua_State* state, T& value, HeldOwner<C> owner) {
  constexpr bool keepInstance = HeldOwner<C>::kKeepInstance;
  int offset = 0;
  if constexpr (kStructure<Bare<T>>) {
    if (LuaStructureBlock* parent = ResolvedInstance<C>(state, owner.instance, &value, offset)) {
      LuaPushCPtrPart(state, TypeOf<Bare<T>>(), 1, parent, offset);
      return;
    }
    LuaPushCPtr(state, const_cast<Bare<T>*>(&value), TypeOf<Bare<T>>(), owner());
    if (keepInstance) LuaKeepInstanceAlive(state);
  } else if constexpr (kStructureArray<Bare<T>>) {
    using E = typename IsArray<Bare<T>>::Element;
    LuaNewArray(state);
    const LuaNodePtr type = TypeOf<E>();
    const StrongPtr<Abstract> held = owner();
    LuaStructureBlock* parent = ResolvedInstance<C>(state, owner.instance, &value, offset);
    for (int i = 0; i < value.size(); ++i) {
      if (parent) {
        LuaPushCPtrPart(state, type, 1, parent, offset, &LuaArrayElement<E>, i);
      } else {
        LuaPushCPtrElement(state, type, held, &LuaArrayElement<E>, const_cast<Array<E>*>(&value), i);
        if (keepInstance) LuaKeepInstanceAlive(state);
      }
      lua_rawseti(state, -2, i + 1);
    }
  } else {
    PushValue<Bare<T>>(state, value);
  }
}

template <class F> struct Signature;
template <class R, class... A> struct Signature<R (*)(A...)> {
  using Class = void;
  using Result = R;
  using Arguments = std::tuple<A...>;
  static constexpr int kArguments = sizeof...(A);
  static constexpr bool kMember = false;
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Arguments = std::tuple<A...>;
  static constexpr int kArguments = sizeof...(A);
  static constexpr bool kMember = true;
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};

// The object the instance address stands for: objects reach wrappers as
// their TAV::Abstract address, structures as their own.
template <class C> C* InstanceOf(void* instance) {
  if constexpr (std::is_base_of_v<Abstract, C>) {
    return static_cast<C*>(static_cast<Abstract*>(instance));
  } else {
    return static_cast<C*>(instance);
  }
}

// The structure a default text stands for ("{0, 0, 1, 1}"), read as a
// variant of the structure's type reads it; the default structure when the
// text makes none.
template <class T> T StructureFromText(const char* text) {
  const Root::Variant value(String(text), TypeOf<T>(), 0);
  const void* structure = value.Get_VoidPointer();
  return structure ? *static_cast<const T*>(structure) : T();
}

// The compiled default of a parameter of type A: a constant, a function that
// makes a structure default, or for a text or a structure the description's
// text of it (a Literal).
template <class A, auto D> Bare<A> DefaultOf() {
  if constexpr (std::is_pointer_v<decltype(D)>) {
    return D();
  } else if constexpr (std::is_same_v<Bare<A>, String> && !std::is_arithmetic_v<decltype(D)>) {
    return String(D.value);
  } else if constexpr (kStructure<Bare<A>>) {
    return StructureFromText<Bare<A>>(D.value);
  } else if constexpr (IsArray<Bare<A>>::value) {
    // An array's default is the empty array, described as "".
    static_assert(D.value[0] == 0, "an array argument defaults to the empty array");
    return Bare<A>();
  } else {
    return static_cast<Bare<A>>(D);
  }
}

// Argument I of those given, which start at stack index First.
template <class A, size_t I, size_t Required, int First, auto... D> Stored<A> Argument(lua_State* state, int given) {
  if constexpr (I < Required) {
    return PullStored<A>(state, First + static_cast<int>(I));
  } else {
    if (static_cast<int>(I) < given) return PullStored<A>(state, First + static_cast<int>(I));
    constexpr auto defaults = std::make_tuple(D...);
    return DefaultOf<A, std::get<I - Required>(defaults)>();
  }
}

// The read arguments of a call, each made in its own place from what its
// read gives, in order (a tuple would be given each one and move it in: a
// text's move copies its characters).
template <size_t I, class T> struct ArgumentSlot {
  T value;
};
template <class Indices, class... T> struct ArgumentSlots;
template <size_t... I, class... T> struct ArgumentSlots<std::index_sequence<I...>, T...> : ArgumentSlot<I, T>... {};
template <size_t I, class T> T& SlotValue(ArgumentSlot<I, T>& slot) { return slot.value; }

template <class A> decltype(auto) Pass(Stored<A>& stored) {
  if constexpr (kLends<A>) {
    return stored.Get();
  } else if constexpr (std::is_pointer_v<Stored<A>>) {
    return *stored;
  } else {
    return std::move(stored);
  }
}

// An array of strong pointers, and their class.
template <class T> struct IsObjectArray : std::false_type {};
template <class E> struct IsObjectArray<Array<StrongPtr<E>>> : std::true_type {
  using Element = E;
};

// Pushes a body's result: a raw pointer (only factories return one) is a new
// heap structure the script then owns, or a new heap array whose elements go
// to the script as copies it owns (the array itself is freed, also when a
// push is refused), and so is a variant computed by a factory or an owning
// getter (Owned), where every other variant goes by its content; a structure
// returned by reference is borrowed from the instance it belongs to.
template <class R, class C, bool Owned = false> void PushResult(lua_State* state, R&& result, void* instance) {
  using B = Bare<R>;
  if constexpr (std::is_pointer_v<B> && IsArray<std::remove_pointer_t<B>>::value) {
    const std::unique_ptr<std::remove_pointer_t<B>> array(result);
    if (array) {
      PushValue(state, *array);
    } else {
      LuaNewArray(state);
    }
  } else if constexpr (std::is_pointer_v<B>) {
    LuaPushNewCPtr(state, result, TypeOf<std::remove_pointer_t<B>>());
  } else if constexpr (Owned && std::is_same_v<B, Root::Variant>) {
    LuaPushNewCPtr(state, new Root::Variant(std::forward<R>(result)), TypeOf<Root::Variant>());
  } else if constexpr (std::is_lvalue_reference_v<R>) {
    PushHeld(state, result, HeldOwner<C>{instance});
  } else if constexpr (IsObjectArray<B>::value) {
    // An object array the body gave by value is the script's: each pointer
    // moves into its value, so each object's count is touched once, not
    // copied twice and released at the end in a second pass over objects
    // long out of the cache.
    const LuaNodePtr type = TypeOf<typename IsObjectArray<B>::Element>();
    LuaNewArray(state, result.size());
    for (int i = 0; i < result.size(); ++i) {
      LuaPushObject(state, StrongPtr<Abstract>(std::move(result[i])), type);
      lua_rawseti(state, -2, i + 1);
    }
  } else {
    PushValue<B>(state, result);
  }
}

template <auto F, bool Factory, auto... D, size_t... I>
int Call(lua_State* state, void* instance, int given, std::index_sequence<I...>) {
  using S = Signature<decltype(F)>;
  using Arguments = typename S::Arguments;
  using R = typename S::Result;
  static_assert(!std::is_pointer_v<Bare<R>> || Factory, "only a factory returns a raw pointer");
  [[maybe_unused]] constexpr size_t kRequired = sizeof...(I) - sizeof...(D);
  [[maybe_unused]] const int count = given;
  // The instance of a member is slot 1, its arguments follow.
  [[maybe_unused]] constexpr int kFirst = S::kMember ? 2 : 1;
  // Read in order before the call; a read that fails raises.
  ArgumentSlots<std::index_sequence<I...>, Stored<std::tuple_element_t<I, Arguments>>...> arguments{
      {Argument<std::tuple_element_t<I, Arguments>, I, kRequired, kFirst, D...>(state, count)}...};
  if (sizeof...(I) > 0 && gSuppressNativeCalls) return 0;
  auto invoke = [&]() -> decltype(auto) {
    if constexpr (S::kMember) {
      if (!instance) LuaRaiseNoInstance(state);
      return (InstanceOf<typename S::Class>(instance)->*F)(
          Pass<std::tuple_element_t<I, Arguments>>(SlotValue<I>(arguments))...);
    } else {
      return F(Pass<std::tuple_element_t<I, Arguments>>(SlotValue<I>(arguments))...);
    }
  };
  if constexpr (std::is_void_v<R>) {
    invoke();
    return 0;
  } else {
    PushResult<R, typename S::Class, Factory>(state, invoke(), instance);
    return 1;
  }
}

template <auto F, bool Factory, auto... D> int Wrap(lua_State* state, void* instance) {
  using S = Signature<decltype(F)>;
  constexpr int kHigh = S::kArguments;
  constexpr int kLow = kHigh - static_cast<int>(sizeof...(D));
  static_assert(kLow >= 0, "more defaults than arguments");
  int given = 0;
  if constexpr (kHigh > 0) {
    given = lua_gettop(state) - (S::kMember ? 1 : 0);
    if constexpr (kLow == kHigh) {
      if (given != kHigh) LuaRaiseArgumentCount(state, kHigh, given);
    } else {
      if (static_cast<unsigned>(given - kLow) > static_cast<unsigned>(kHigh - kLow))
        LuaRaiseArgumentRange(state, kLow, kHigh, given);
    }
  }
  const int results = Call<F, Factory, D...>(state, instance, given, std::make_index_sequence<kHigh>{});
  if (gHeldGrowth.load(std::memory_order_relaxed) >= kHeldGrowthStep) [[unlikely]]
    LuaChargeHeldGrowth(state);
  return results;
}

// What a property accessor G or S is: a data member, a static variable or
// a function, and the value kind it reads or writes.
template <auto P> struct Accessor;
template <class C, class T, T C::*P> struct Accessor<P> {
  using Class = C;
  using Value = T;
  static constexpr bool kMember = true;
  static T& Held(void* instance) { return InstanceOf<C>(instance)->*P; }
};
template <class T, T* P> struct Accessor<P> {
  using Class = void;
  using Value = T;
  static constexpr bool kMember = false;
  static T& Held(void*) { return *P; }
};

template <auto G, bool Owned = false> int Get(lua_State* state, void* instance) {
  if constexpr (std::is_member_object_pointer_v<decltype(G)> ||
                (std::is_pointer_v<decltype(G)> && !std::is_function_v<std::remove_pointer_t<decltype(G)>>)) {
    using A = Accessor<G>;
    PushHeld(state, A::Held(instance), HeldOwner<typename A::Class>{instance});
  } else {
    using S = Signature<decltype(G)>;
    static_assert(S::kArguments == 0, "a getter takes no argument");
    using R = typename S::Result;
    static_assert(!std::is_pointer_v<Bare<R>>, "a getter returns no raw pointer");
    if constexpr (S::kMember) {
      PushResult<R, typename S::Class, Owned>(state, (InstanceOf<typename S::Class>(instance)->*G)(), instance);
    } else {
      PushResult<R, void, Owned>(state, G(), nullptr);
    }
  }
  return 1;
}

// The value kind a setter stores: a data member's own kind, or the one
// parameter of a Set_X function.
template <auto S> struct SetterValue {
  using Type = typename Accessor<S>::Value;
  static constexpr bool kMember = Accessor<S>::kMember;
};
template <auto S>
  requires std::is_member_function_pointer_v<decltype(S)> || std::is_function_v<std::remove_pointer_t<decltype(S)>>
struct SetterValue<S> {
  using Type = Bare<std::tuple_element_t<0, typename Signature<decltype(S)>::Arguments>>;
  static constexpr bool kMember = Signature<decltype(S)>::kMember;
};

// What a setter pulls: a weak field takes a strong pointer, which it then
// observes.
template <class V> struct SetterPull {
  using Type = V;
};
template <class E> struct SetterPull<WeakPtr<E>> {
  using Type = StrongPtr<E>;
};

// The structure a value userdata holds, strictly of kind T or a class
// derived from it: the store copies from it, no temporary copy is made.
template <class T> const T& PullHeldStructure(lua_State* state, int index) {
  const LuaNodePtr type = TypeOf<T>();
  if constexpr (std::is_base_of_v<Abstract, T>) {
    auto* object = dynamic_cast<T*>(LuaPullObjectCPtr(state, index, type));
    if (!object) LuaRaiseExpected(state, index, type);
    return *object;
  } else {
    return *static_cast<T*>(LuaPullCPtr(state, index, type, true));
  }
}

// Hands the converted value to setter S on the instance.
template <auto S, class Value> void Store(lua_State* state, void* instance, Value&& value) {
  if constexpr (std::is_member_function_pointer_v<decltype(S)>) {
    if (!instance) LuaRaiseNoInstance(state);
    (InstanceOf<typename Signature<decltype(S)>::Class>(instance)->*S)(std::forward<Value>(value));
  } else if constexpr (std::is_function_v<std::remove_pointer_t<decltype(S)>>) {
    S(std::forward<Value>(value));
  } else {
    if constexpr (Accessor<S>::kMember) {
      if (!instance) LuaRaiseNoInstance(state);
    }
    Accessor<S>::Held(instance) = std::forward<Value>(value);
  }
}

// A property write. Pulled is the kind the value is converted as: by default
// the setter's own (a weak field takes a strong pointer, which it then
// observes); an entry may narrow it (a weak link that takes only objects of
// a derived class). Structures are copied from the userdata's own value.
// Run by the member access (gLuaAccessNode), it takes the value at index 3
// as it stands; otherwise it counts.
template <auto S, class Pulled = typename SetterPull<typename SetterValue<S>::Type>::Type>
int Set(lua_State* state, void* instance) {
  using V = typename SetterValue<S>::Type;
  constexpr bool kMember = SetterValue<S>::kMember;
  int at = 3;
  if (gLuaAccessNode && gLuaAccessNode == gLuaCalledNode) {
    gLuaAccessNode = nullptr;
  } else {
    const int given = lua_gettop(state) - (kMember ? 1 : 0);
    if (given != 1) LuaRaiseSetterCount(state, given);
    at = -1;
  }
  if constexpr (kStructure<V> && std::is_same_v<Pulled, V>) {
    const V& value = PullHeldStructure<V>(state, at);
    if (gSuppressNativeCalls) return 0;
    Store<S>(state, instance, value);
  } else {
    Pulled value = Pull<Pulled>(state, at);
    if (gSuppressNativeCalls) return 0;
    Store<S>(state, instance, std::move(value));
  }
  return 0;
}

}  // namespace wrapper

// The wrapper of function F with the compiled defaults of its trailing
// arguments.
template <auto F, auto... Defaults> int LuaWrapper(lua_State* state, void* instance) {
  // A member's wrapper has a direct entry for the blocks of its class, any
  // other one a direct entry of its own (engine/lua/LuaMemberEntry.h);
  // naming it notes it.
  if constexpr (wrapper::Signature<decltype(F)>::kMember) {
    using C = typename wrapper::Signature<decltype(F)>::Class;
    constexpr auto kKind = std::is_base_of_v<Abstract, C> ? LuaInstanceKind::Strong : LuaInstanceKind::Raw;
    LuaMemberEntryNote<&LuaWrapper<F, Defaults...>, kKind>();
  } else {
    LuaStaticEntryNote<&LuaWrapper<F, Defaults...>>();
  }
  return wrapper::Wrap<F, false, Defaults...>(state, instance);
}

// The wrapper of factory F: its object result as a strong pointer, its raw
// structure pointer or its variant as a value the script owns. One needing
// no instance has a direct entry of its own, as LuaWrapper's.
template <auto F, auto... Defaults> int LuaFactory(lua_State* state, void* instance) {
  if constexpr (!wrapper::Signature<decltype(F)>::kMember)
    LuaStaticEntryNote<&LuaFactory<F, Defaults...>>();
  return wrapper::Wrap<F, true, Defaults...>(state, instance);
}

template <auto G> int LuaGetter(lua_State* state, void* instance) { return wrapper::Get<G>(state, instance); }
// A getter whose computed variant goes to the script as a copy it owns.
template <auto G> int LuaOwnedGetter(lua_State* state, void* instance) {
  return wrapper::Get<G, true>(state, instance);
}
template <auto S> int LuaSetter(lua_State* state, void* instance) { return wrapper::Set<S>(state, instance); }
// A setter whose value is converted as kind Pulled before it is stored.
template <auto S, class Pulled> int LuaSetterAs(lua_State* state, void* instance) {
  return wrapper::Set<S, Pulled>(state, instance);
}

// _GetAt_ (Back false) or _GetBackAt_ (Back true) of the array field A,
// whose reading accessor is F: a value-structure element is lent, resolved
// in the array at each access and its owner kept alive, so a change through
// it changes the stored element; a bad index goes to F, which reports it and
// gives its default element as a copy. Other elements go as F gives them.
template <auto F, auto A, bool Back> int LuaLentElement(lua_State* state, void* instance) {
  using Field = wrapper::Accessor<A>;
  using E = typename wrapper::IsArray<typename Field::Value>::Element;
  using C = typename Field::Class;
  if constexpr (!wrapper::kStructure<E>) {
    return LuaWrapper<F>(state, instance);
  } else {
    const int given = lua_gettop(state) - 1;
    if (given != 1) LuaRaiseArgumentCount(state, 1, given);
    const int64_t index = wrapper::Pull<int>(state, -1);
    if (gSuppressNativeCalls) return 0;
    if (!instance) LuaRaiseNoInstance(state);
    Array<E>& array = Field::Held(instance);
    const int64_t at = Back ? array.size() - 1 - index : index;
    if (at < 0 || at >= array.size()) return LuaWrapper<F>(state, instance);
    int offset = 0;
    if (LuaStructureBlock* parent = wrapper::ResolvedInstance<C>(state, instance, &array, offset)) {
      LuaPushCPtrPart(state, wrapper::TypeOf<E>(), 1, parent, offset, &LuaArrayElement<E>, static_cast<int>(at));
      return 1;
    }
    LuaPushCPtrElement(state, wrapper::TypeOf<E>(), wrapper::HeldOwner<C>{instance}(), &LuaArrayElement<E>, &array,
                       static_cast<int>(at));
    if constexpr (wrapper::HeldOwner<C>::kKeepInstance) LuaKeepInstanceAlive(state);
    return 1;
  }
}

// The sender of a network function, static F: a fixed count, named after
// its "_Send_" node.
template <auto F> int LuaSender(lua_State* state, void* instance) {
  using S = wrapper::Signature<decltype(F)>;
  static_assert(!S::kMember, "a sender is static");
  const int given = lua_gettop(state);
  if (given != S::kArguments) LuaRaiseSenderCount(state, S::kArguments, given);
  return wrapper::Call<F, false>(state, instance, given, std::make_index_sequence<S::kArguments>{});
}

// _Clone of object class K: a copy, under the copy's own type.
template <class K> int LuaClone(lua_State* state, void* instance) {
  if (!instance) LuaRaiseNoInstance(state);
  LuaPushObject(state, static_cast<Abstract*>(instance)->AbstractClone(), wrapper::TypeOf<K>());
  return 1;
}

}  // namespace TAV
