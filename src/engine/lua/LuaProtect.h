#pragma once
// Protected calls into Lua from native code. Every Lua API use outside a
// running chunk that can raise an error (a conversion, a push that needs a
// registered metatable) runs inside one, so that the error comes back as the
// protected call's result and never reaches the panic handler.
#include <lua.hpp>

#include <type_traits>

namespace TAV {

// Calls body(state) as a protected Lua call whose own stack holds the
// `arguments` values that were on top (they are consumed); body returns how
// many values it leaves, of which `results` are kept. True on success; false
// with the error value on top of the stack.
template <class Body> bool LuaProtectedCall(lua_State* state, int arguments, int results, Body&& body) {
  using BodyType = std::remove_reference_t<Body>;
  lua_CFunction trampoline = [](lua_State* inner) -> int {
    return (*static_cast<BodyType*>(lua_touserdata(inner, lua_upvalueindex(1))))(inner);
  };
  lua_pushlightuserdata(state, const_cast<void*>(static_cast<const void*>(&body)));
  lua_pushcclosure(state, trampoline, 1);
  lua_insert(state, -(arguments + 1));
  return lua_pcall(state, arguments, results, 0) == LUA_OK;
}

}  // namespace TAV
