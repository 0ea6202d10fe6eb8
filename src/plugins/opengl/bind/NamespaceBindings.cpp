// The binding source of the OpenGL namespace: texture creation and text
// measurement, then its GL functions; the GL calls of each are run by its
// wrapper inside a ScriptCall, so that a GL error after a script's checked
// call is logged at Error and the script goes on.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/bind/ScriptChecked.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/registration/Registration.h"

namespace OpenGL {

namespace {

const auto kNamespaceEntries = TAV::KeptEntries({
    // clang-format off
    TAV_BINDING_ENTRIES(OpenGL, "OpenGL", OPENGL_TEXT_FUNCTIONS)
    TAV_BINDING_ENTRIES(OpenGL, "OpenGL", OPENGL_NAMESPACE_MEMBERS)
    // clang-format on
});

}  // namespace

std::span<const TAV::BindingEntry> NamespaceBindingEntries() { return kNamespaceEntries; }

}  // namespace OpenGL
