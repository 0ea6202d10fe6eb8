// The binding source of the OpenGL namespace: texture creation and text
// measurement, then its GL functions; the GL calls of each are run by its
// wrapper inside a ScriptCall, so that a GL error after a script's checked
// call is logged at Error and the script goes on.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/registration/Registration.h"

namespace OpenGL {

namespace {

template <auto F, auto... D> int LuaScriptChecked(lua_State* state, void* instance) {
  ScriptCall call;
  return TAV::Function<F, D...>::kFunction(state, instance);
}
template <auto F, auto... D> struct ScriptChecked : TAV::Function<F, D...> {
  static constexpr TAV::ScriptFunction kFunction = &LuaScriptChecked<F, D...>;
};

const auto kNamespaceEntries = TAV::KeptEntries({
    // clang-format off
    TAV_BINDING_ENTRIES(OpenGL, "OpenGL", OPENGL_TEXT_FUNCTIONS)
    TAV_BINDING_ENTRIES(OpenGL, "OpenGL", OPENGL_NAMESPACE_MEMBERS)
    // clang-format on
});

}  // namespace

std::span<const TAV::BindingEntry> NamespaceBindingEntries() { return kNamespaceEntries; }

}  // namespace OpenGL
