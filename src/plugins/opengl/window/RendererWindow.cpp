/*
 * Ends a renderer window's hold on its surfaces and GL context, and finds another window whose
 * context can take over as the current one.
 */
#include "plugins/opengl/window/RendererWindow.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"

namespace OpenGL {

TAV_DEFINE_MEMBERS(RendererWindow, OPENGL_RENDERER_WINDOW_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(RendererWindow, TAV::Abstract, OPENGL_RENDERER_WINDOW_MEMBERS)

RendererWindow::~RendererWindow() { Destructor(); }

void RendererWindow::Destructor() {
  m_SurfaceDraw = {};
  m_SurfaceHitTest = {};
  // After a first call the handle is empty, so a second call, such as the one from the C++
  // destructor, stops here and the restore hook runs once.
  if (!m_Handle) return;
  m_Handle.reset();
  if (gRestoreCurrentContext) gRestoreCurrentContext(*this);
}

RendererWindow* RendererWindow::FirstOtherWithContext(const TAV::Array<TAV::StrongPtr<RendererWindow>>& windows,
                                                      const RendererWindow& self) {
  for (const TAV::StrongPtr<RendererWindow>& window : windows)
    if (window && window.Ptr() != &self && window->m_Handle) return window.Ptr();
  return nullptr;
}

}  // namespace OpenGL
