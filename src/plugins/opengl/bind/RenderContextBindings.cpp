// The binding source of OpenGL.RenderContext: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/bind/ScriptChecked.h"
#include "plugins/opengl/model/ModelRecords.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/renderer/RenderContext.h"

namespace OpenGL {

// The table is built on the first call and held in a function-local static, so later calls return
// a view of the same entries without rebuilding them.
std::span<const TAV::BindingEntry> RenderContextBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      TAV_BINDING_ENTRIES(RenderContext, "OpenGL.RenderContext", OPENGL_RENDER_CONTEXT_MEMBERS)});
  return kEntries;
}

}  // namespace OpenGL
