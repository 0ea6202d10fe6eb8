#pragma once
// An OpenGL renderer as GUI's active one for the span of a test, drawing
// into a render window of its own; the renderer it replaced comes back at
// Restore.
#include "plugins/gui/render/Renderer.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace tavtest {

struct ActiveRenderer {
  void Install(const TAV::StrongPtr<OpenGL::Renderer>& renderer) {
    previous = GUI::g_ActiveRenderer;
    GUI::g_ActiveRenderer = renderer;
    window = OpenGL::RendererWindow::Func__New();
    renderer->m_CurrentRenderWindow = window;
    installed = renderer;
  }
  void Restore() {
    if (installed) installed->m_CurrentRenderWindow = {};
    installed = {};
    window = {};
    GUI::g_ActiveRenderer = previous;
    previous = {};
  }

  TAV::StrongPtr<OpenGL::Renderer> installed;
  TAV::StrongPtr<OpenGL::RendererWindow> window;
  TAV::StrongPtr<GUI::Renderer> previous;
};

}  // namespace tavtest
