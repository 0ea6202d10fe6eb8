#pragma once
// A renderer made the active one for a test, with a render window of its
// own as its current window (where the HitTest phase registers results);
// Release gives the renderer active before back.
#include "base/Pointers.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace tavtest {

class ActiveRenderer {
 public:
  void Install(const TAV::StrongPtr<OpenGL::Renderer>& renderer) {
    mRenderer = renderer;
    mPrevious = GUI::g_ActiveRenderer;
    GUI::g_ActiveRenderer = renderer;
    window = OpenGL::RendererWindow::Func__New();
    renderer->m_CurrentRenderWindow = window;
  }
  void Release() {
    if (mRenderer) mRenderer->m_CurrentRenderWindow = {};
    window = {};
    GUI::g_ActiveRenderer = mPrevious;
    mPrevious = {};
    mRenderer = {};
  }

  TAV::StrongPtr<OpenGL::RendererWindow> window;

 private:
  TAV::StrongPtr<OpenGL::Renderer> mRenderer;
  TAV::StrongPtr<GUI::Renderer> mPrevious;
};

}  // namespace tavtest
