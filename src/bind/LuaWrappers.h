#pragma once
// The Lua wrapper family: `LuaWrapper<&F>` is the script-side entry of an API
// function (the node's m_ScripterFunction), written once for every native
// body. It tests the argument count, reads each argument by its C++ type,
// calls the body (on the instance for a member function) and pushes the
// result. Registration tables store it beside the native invoker.
//
// The wrapper runs inside the call of the function's Lua value, whose
// upvalue 1 is the function's API node: the count message names it.
#include <lua.hpp>

#include <tuple>
#include <type_traits>
#include <utility>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "engine/lua/LuaArrays.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"

namespace TAV {

// Logs the fixed-count message at Error with the dotted name of the node the
// running call is for (upvalue 1 of the called Lua value).
void LuaReportArgumentCount(lua_State* state, int expected, int given);

namespace wrapper {

template <class T> using Bare = std::remove_cvref_t<T>;

// Kinds that cross through their LuaValueTraits: numbers, texts and
// variants (a variant is read from any Lua value, and pushed as its value).
template <class T>
constexpr bool kByTraits = std::is_arithmetic_v<T> || std::is_same_v<T, String> || std::is_same_v<T, Root::Variant>;

template <class T> struct IsArray : std::false_type {};
template <class T> struct IsArray<Array<T>> : std::true_type {
  using Element = T;
};

template <class T> struct IsStrongPtr : std::false_type {};
template <class T> struct IsStrongPtr<StrongPtr<T>> : std::true_type {
  using Element = T;
};

// Reads argument T at the stack index.
template <class T> Bare<T> Pull(lua_State* state, int index) {
  using B = Bare<T>;
  if constexpr (std::is_enum_v<B>) {
    return static_cast<B>(LuaPullInteger(state, index));
  } else if constexpr (kByTraits<B>) {
    return LuaValueTraits<B>::Pull(state, index);
  } else if constexpr (IsArray<B>::value) {
    B values;
    LuaPullArray(state, index, values);
    return values;
  } else if constexpr (IsStrongPtr<B>::value) {
    using E = typename IsStrongPtr<B>::Element;
    // The full pointer pull: scripts also pass objects in variants, and
    // class or enumeration tables where an API node is expected.
    return StaticCast<E>(LuaPullPointerOf(state, index, E::sType.lock()));
  } else {
    // A structure value, copied out of its userdata.
    return *static_cast<B*>(LuaPullCPtr(state, index, B::sType.lock(), true));
  }
}

// Pushes result R; gives the number of values pushed.
template <class R> int Push(lua_State* state, R&& result) {
  using B = Bare<R>;
  if constexpr (std::is_enum_v<B>) {
    lua_pushinteger(state, static_cast<lua_Integer>(result));
  } else if constexpr (kByTraits<B>) {
    LuaValueTraits<B>::Push(state, result, {});
  } else if constexpr (IsStrongPtr<B>::value) {
    using E = typename IsStrongPtr<B>::Element;
    LuaPushObject(state, StrongPtr<Abstract>(result), E::sType.lock());
  } else {
    LuaPushNewCPtr(state, new B(std::forward<R>(result)), B::sType.lock());
  }
  return 1;
}

template <class F> struct Signature;
template <class R, class... A> struct Signature<R (*)(A...)> {
  using Class = void;
  using Result = R;
  static constexpr int kArguments = sizeof...(A);
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  static constexpr int kArguments = sizeof...(A);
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

template <auto F, class R, class... A, size_t... I>
int Call(lua_State* state, void* instance, int first, std::index_sequence<I...>) {
  // Arguments are read in order before the call; a read that fails raises.
  std::tuple<Bare<A>...> arguments{Pull<A>(state, first + static_cast<int>(I))...};
  if (gSuppressNativeCalls && sizeof...(A) > 0) return 0;
  auto invoke = [&]() -> decltype(auto) {
    if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
      using C = typename Signature<decltype(F)>::Class;
      if (!instance) LuaRaiseError(state, "Function expected instance.");
      return (InstanceOf<C>(instance)->*F)(std::get<I>(std::move(arguments))...);
    } else {
      return F(std::get<I>(std::move(arguments))...);
    }
  };
  if constexpr (std::is_void_v<R>) {
    invoke();
    return 0;
  } else {
    return Push<R>(state, invoke());
  }
}

template <auto F, class R, class... A> int Dispatch(lua_State* state, void* instance, R (*)(A...)) {
  return Call<F, R, A...>(state, instance, 1, std::index_sequence_for<A...>{});
}
template <auto F, class R, class C, class... A> int Dispatch(lua_State* state, void* instance, R (C::*)(A...)) {
  return Call<F, R, A...>(state, instance, 2, std::index_sequence_for<A...>{});
}
template <auto F, class R, class C, class... A> int Dispatch(lua_State* state, void* instance, R (C::*)(A...) const) {
  return Call<F, R, A...>(state, instance, 2, std::index_sequence_for<A...>{});
}

}  // namespace wrapper

// The wrapper of F: a free or static function takes its arguments from stack
// index 1, a member function from index 2 (index 1 holds the instance).
template <auto F> int LuaWrapper(lua_State* state, void* instance) {
  constexpr int expected = wrapper::Signature<decltype(F)>::kArguments;
  constexpr int offset = std::is_member_function_pointer_v<decltype(F)> ? 1 : 0;
  int given = lua_gettop(state) - offset;
  if (given != expected) {
    LuaReportArgumentCount(state, expected, given);
    return 0;
  }
  return wrapper::Dispatch<F>(state, instance, F);
}

}  // namespace TAV
