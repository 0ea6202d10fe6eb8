// The binding source of OpenGL.HitTestResult: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/window/HitTestResult.h"

namespace OpenGL {

std::span<const TAV::BindingEntry> HitTestResultBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      TAV_BINDING_ENTRIES(HitTestResult, "OpenGL.HitTestResult", OPENGL_HIT_TEST_RESULT_MEMBERS)});
  return kEntries;
}

}  // namespace OpenGL
