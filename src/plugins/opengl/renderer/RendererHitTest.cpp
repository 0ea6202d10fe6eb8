// Colour-coded hit testing: drawing code registers each pickable object
// just before drawing it in the HitTest phase, in a flat colour that codes
// its entry; a hit test reads the pixel under the point back.
#include <cstdint>

#include "base/Log.h"
#include "model/log/SystemLogOptions.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/opengl/surface/Surface.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace OpenGL {

namespace {

namespace k = platform::gl::constant;

// Pixels outside the surface read as empty.
uint32_t HitTestReadPixel(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  uint8_t bgra[4] = {0, 0, 0, 0};
  platform::gl::gGL.ReadPixels(x, height - y - 1, 1, 1, k::BGRA, k::UNSIGNED_BYTE, bgra);
  return static_cast<uint32_t>(bgra[0]) | static_cast<uint32_t>(bgra[1]) << 8 | static_cast<uint32_t>(bgra[2]) << 16;
}

}  // namespace

void Renderer::Func_CreateHitTestResult(const TAV::StrongPtr<TAV::Abstract>& object, int32_t tag) {
  // What was drawn so far keeps the colour of the entry before.
  DrawFlush();
  const TAV::StrongPtr<RendererWindow> window = m_CurrentRenderWindow.lock();
  if (!window) return;
  uint32_t number = static_cast<uint32_t>(window->m_HitTestResults.size()) + 1;
  if (Root::gSystemLogOptions.m_DebugPixelClicks) number *= 50;
  m_CurrentHitTestColor = Root::Color(number | 0xFF000000u);
  window->m_HitTestResults.push_back(HitTestResult(object, tag, m_CurrentHitTestColor));
}

Root::Color Renderer::Get_CurrentHitTestColor() const {
  // Drawing before the first entry draws in 0, which reads back as nothing.
  const TAV::StrongPtr<RendererWindow> window = m_CurrentRenderWindow.lock();
  if (!window || window->m_HitTestResults.empty()) return Root::Color(0, 0, 0, 0);
  return m_CurrentHitTestColor;
}

HitTestResult Renderer::Func_HitTest(const TAV::StrongPtr<GUI::Canvas>& canvas, const Root::Vector2& point,
                                     bool pixels, int32_t radius) {
  // The pass below changes the target: what is pending goes where it was drawn.
  DrawFlush();
  TAV::StrongPtr<RendererWindow> window;
  for (const TAV::StrongPtr<RendererWindow>& candidate : m_RendererWindows)
    if (canvas && candidate && candidate->m_Canvas.lock().Ptr() == canvas.Ptr()) {
      window = candidate;
      break;
    }
  if (!window) {
    TAV::Log(0, TAV::Level::Warning, "Hit-test used after renderer window has been lost.");
    return {};
  }
  Set_CurrentRenderWindow(window);
  const Root::Vector2 size = canvas->Get_Size().Get_ScaleDpi();
  m_CurrentRenderViewport = Root::Rect(0.f, 0.f, size.m_X, size.m_Y);
  const Root::Vector2 scaled = pixels ? point : point.Get_ScaleDpi();
  const auto px = static_cast<int32_t>(scaled.m_X);
  const auto py = static_cast<int32_t>(scaled.m_Y);
  if (!m_CurrentRenderViewport.Func_ContainsVector(Root::Vector2(static_cast<float>(px), static_cast<float>(py)), false))
    return {};
  Func_Render(canvas, Enum_RenderPhase::E_HitTest);
  const auto width = static_cast<int32_t>(size.m_X);
  const auto height = static_cast<int32_t>(size.m_Y);
  uint32_t found = 0;
  for (int32_t ring = 0; ring <= radius && found == 0; ++ring)
    for (int32_t dx = -ring; dx <= ring && found == 0; ++dx)
      for (int32_t dy = -ring; dy <= ring && found == 0; ++dy)
        found = HitTestReadPixel(px + dx, py + dy, width, height);
  Set_CurrentSurface(window->m_SurfaceDraw);
  if (found == 0) return {};
  const uint32_t value = found | 0xFF000000u;
  for (const HitTestResult& entry : window->m_HitTestResults)
    if (entry.m_Color == static_cast<int32_t>(value)) return entry;
  TAV::Log(0, TAV::Level::Warning, "Invalid hit-test color value: " + std::to_string(static_cast<int32_t>(value)));
  return {};
}

}  // namespace OpenGL
