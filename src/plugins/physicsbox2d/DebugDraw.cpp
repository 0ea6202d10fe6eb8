// The world drawn for debugging into a render context: outlines of
// polygons as segments, circles as ellipses.
#include "base/Log.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

void Physics::Func_DrawDebug(const TAV::StrongPtr<GUI::RenderContext>& context) {
  (void)context;
  TAV::Log(0, TAV::Level::Error, "Not implemented yet!");
}

}  // namespace PhysicsBox2D
