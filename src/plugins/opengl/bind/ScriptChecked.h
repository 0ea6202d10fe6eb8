#pragma once
// ScriptChecked<&F, defaults...>: TAV::Function<&F, defaults...> whose
// wrapper runs F inside a ScriptCall, so that a GL error after a checked
// call that a script made is logged at Error and the script goes on. The
// binding sources of the namespace and of the classes whose script-called
// members make checked calls use it.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/gl/Functions.h"

namespace OpenGL {

template <auto F, auto... D> int LuaScriptChecked(lua_State* state, void* instance) {
  ScriptCall call;
  return TAV::Function<F, D...>::kFunction(state, instance);
}
template <auto F, auto... D> struct ScriptChecked : TAV::Function<F, D...> {
  static constexpr TAV::ScriptFunction kFunction = &LuaScriptChecked<F, D...>;
};

}  // namespace OpenGL
