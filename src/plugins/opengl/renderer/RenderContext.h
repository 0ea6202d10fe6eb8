#pragma once
// OpenGL.RenderContext: the render context of a canvas whose renderer is
// OpenGL. Creating it turns the canvas's widget into a render window of the
// active renderer (a drawable on the process's one GL context, with debug
// output and the device lines logged); destroying it removes that window
// again. Clearing needs no Draw event. The drawing operations are the
// kit's until the OpenGL drawing arrives; blitting is refused.
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "plugins/gui/render/RenderContext.h"

namespace OpenGL {

// clang-format off
#define OPENGL_RENDER_CONTEXT_MEMBERS(X, C)                                                          \
  X(C, BIND, _New, TAV::Constructor<&RenderContext::Func__New>)                                      \
  X(C, BIND, _Clone, TAV::Clone<RenderContext>)                                                      \
  X(C, BIND, Create, TAV::Function<&RenderContext::Func_Create>)                                     \
  X(C, BIND, Destroy, TAV::Function<&RenderContext::Func_Destroy>)                                   \
  X(C, BIND, Clear, (TAV::Function<&RenderContext::Func_Clear, TAV::Literal{"{255, 255, 255, 255}"}>)) \
  X(C, BIND, Blit, TAV::Function<&RenderContext::Func_Blit>)
// clang-format on

// No field of its own: stored form, equality and copies are the kit's
// render context's.
class RenderContext : public TAV::ApiObject<RenderContext, GUI::RenderContext> {
 public:
  // The canvas's render window, added to the active renderer and made
  // current. Without an OpenGL renderer, or when the context cannot be
  // made ("Failed to create OpenGL context."), no window is added.
  void Func_Create() override;
  // The canvas's render window (or, for a canvas that is gone, the first
  // window whose canvas is gone too) removed; the window current before
  // stays current.
  void Func_Destroy() override;
  // Colour and depth of the current render target, outside a Draw event too.
  void Func_Clear(const Root::Color& color) override;
  // Refused at Error.
  void Func_Blit(const Root::Rect& destination, const Root::Rect& source) override;
};

}  // namespace OpenGL
