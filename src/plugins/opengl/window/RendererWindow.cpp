#include "plugins/opengl/window/RendererWindow.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"

namespace OpenGL {

TAV_DEFINE_MEMBERS(RendererWindow, OPENGL_RENDERER_WINDOW_MEMBERS)

// Of its own members only the two surfaces, as owned objects: a stored one
// read into a window without it is made by "OpenGL.Surface._New" first.
void RendererWindow::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->SerializePointer("SurfaceDraw", m_SurfaceDraw, Surface::sType.lock(), &Surface::Func__New);
  serial->SerializePointer("SurfaceHitTest", m_SurfaceHitTest, Surface::sType.lock(), &Surface::Func__New);
  TAV::Abstract::Serialize(serial);
}

void RendererWindow::CopyEvents() { TAV::Abstract::CopyEvents(); }

RendererWindow::~RendererWindow() { Destructor(); }

void RendererWindow::Destructor() {
  m_SurfaceDraw = {};
  m_SurfaceHitTest = {};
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
