#pragma once
// OpenGL.RendererWindow: what the renderer keeps per GUI canvas it draws
// into: the canvas, the window's GL drawing context (Handle, not an API
// property), the hit-test results of the current hit-test image and two
// frame flags. Render-window creation makes one per OpenGL canvas and sets
// its canvas and context; the renderer lists it, and it goes with its last
// reference, normally when the renderer drops it.
//
// Only the window that creation made owns its context: a copy (copy,
// assignment, Overwrite, clone) starts without one, so each context is
// deleted once, by its window's destructor, which then makes the context of
// the first other listed window with one current (the GL context must stay
// current on some drawable while windows remain).
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "plugins/gui/control/UncopiedPointer.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/opengl/renderer/HitTestResult.h"
#include "plugins/opengl/surface/Surface.h"
#include "plugins/opengl/window/OGLContext.h"

namespace OpenGL {

// Only the two surfaces are stored (owned objects: a missing one is made
// by "OpenGL.Surface._New" when read); every field is compared (the
// context and the surfaces by object).
// clang-format off
#define OPENGL_RENDERER_WINDOW_MEMBERS(X, C)                                   \
  X(C, FIELD, Handle, GUI::UncopiedOwner<OGLContext>, , state, none)           \
  X(C, FIELD, Canvas, TAV::WeakPtr<GUI::Canvas>, , state, field)               \
  X(C, FIELD, SurfaceDraw, TAV::StrongPtr<Surface>, , kept, field)             \
  X(C, FIELD, SurfaceHitTest, TAV::StrongPtr<Surface>, , kept, field)          \
  X(C, FIELD, HitTestResults, TAV::Array<HitTestResult>, , state, field)       \
  X(C, ARRAY, HitTestResults, HitTestResult, member, TAV::kUnlinked)           \
  X(C, FIELD, HitTested, bool, false, state, field)                            \
  X(C, FIELD, Rendered, bool, false, state, field)                             \
  X(C, BIND, _New, TAV::Constructor<&RendererWindow::Func__New>)               \
  X(C, BIND, _Clone, TAV::Clone<RendererWindow>)
// clang-format on

class RendererWindow : public TAV::ApiObject<RendererWindow> {
 public:
  RendererWindow() = default;
  RendererWindow(const RendererWindow&) = default;
  RendererWindow& operator=(const RendererWindow&) = default;
  // Destructor() first, then the members.
  ~RendererWindow() override;

  TAV_DECLARE_MEMBERS(OPENGL_RENDERER_WINDOW_MEMBERS)
  TAV_OBJECT_SCHEME(RendererWindow, TAV::Abstract, OPENGL_RENDERER_WINDOW_MEMBERS)
  bool operator!=(const RendererWindow& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  OGLContext* Get_Handle() const { return m_Handle.get(); }
  const TAV::WeakPtr<GUI::Canvas>& Get_Canvas() const { return m_Canvas; }

  // Lets go of both surfaces first (their GL objects go while this
  // window's context still exists), then deletes the window's context, when
  // it has one, and makes another window's context current
  // (gRestoreCurrentContext). A window without one (a script's copy, say,
  // released during a Draw event) leaves the current context where it is,
  // so drawing goes on where it was going.
  void Destructor();

  // Of the windows, in order, the first one other than `self` (by object)
  // whose context is set; null when there is none.
  static RendererWindow* FirstOtherWithContext(const TAV::Array<TAV::StrongPtr<RendererWindow>>& windows,
                                               const RendererWindow& self);
};

// Makes the context of the first other window of the active OpenGL renderer
// current after a window's context went (FirstOtherWithContext over the
// renderer's windows); the renderer sets it, as the window code does not
// know the renderer. Unset (no OpenGL renderer), nothing is made current.
inline void (*gRestoreCurrentContext)(const RendererWindow& gone) = nullptr;

}  // namespace OpenGL
